// The phone's first tab: a card per pet with its feeding ring, and what is coming up.
import { memo } from "react";
import { formatDayLong, weekdayName } from "../data/days";
import type { CareDocument, CareEvent, Pet } from "../data/document";
import { PencilIcon, PlusIcon } from "../data/icons";
import { PawLogo } from "../data/PawLogo";
import { PetAvatar } from "../data/PetAvatar";
import { speciesById } from "../data/petSpecies";
import { feedStatus, useToday } from "../schedule";
import { FeedRing } from "./FeedRing";
import { UpcomingList } from "./UpcomingList";

export interface TodayScreenProps {
  data: CareDocument;
  onOpenPet(petId: string): void;
  onLog(petId: string): void;
  onAdd(): void;
}

function subLine(pet: Pet): string {
  return typeof pet.morph === "string" && pet.morph !== "" ? pet.morph : speciesById(pet.species).label;
}

interface PetCardProps {
  pet: Pet;
  /** The live view's events. */
  events: readonly CareEvent[];
  today: string;
  onOpenPet(petId: string): void;
  onLog(petId: string): void;
}

// Memoised: opening a pet's page selects the pet, which renders the screen again under the new
// page, and every card's feed status would be worked out anew over the same events.
const PetCard = memo(function PetCard({ pet, events, today, onOpenPet, onLog }: PetCardProps) {
  return (
    // A press anywhere on the card opens the page; the open button inside is what a keyboard and
    // a screen reader reach (its click bubbles here), so the log button is not nested in a button.
    <div className="m-card" onClick={() => onOpenPet(pet.id)}>
      <button type="button" className="m-card-open">
        <span className="m-card-head">
          <PetAvatar pet={{ ...pet, name: "" }} size={40} />
          <span className="m-card-name">
            <b>{pet.name}</b>
            <small>{subLine(pet)}</small>
          </span>
        </span>
        <FeedRing status={feedStatus(pet, events, today)} interval={pet.feedIntervalDays} />
      </button>
      <button
        type="button"
        className="m-log"
        onClick={(e) => {
          e.stopPropagation();
          onLog(pet.id);
        }}
      >
        <PencilIcon size={15} /> Ghi
      </button>
    </div>
  );
});

export function TodayScreen({ data, onOpenPet, onLog, onAdd }: TodayScreenProps) {
  const today = useToday();
  return (
    <div className="m-screen">
      <header className="m-header">
        <div>
          <h1>Hôm nay</h1>
          <div className="m-sub">
            {weekdayName(today)}, {formatDayLong(today)}
          </div>
        </div>
        <PawLogo size={30} />
      </header>
      {data.pets.length === 0 ? (
        <div className="m-empty">
          <PawLogo size={44} />
          <p>Thêm thú cưng đầu tiên để bắt đầu ghi lịch ăn, vệ sinh, lột da…</p>
          <button type="button" className="btn primary" onClick={onAdd}>
            Thêm thú cưng
          </button>
        </div>
      ) : (
        <>
          <div className="m-grid">
            {data.pets.map((pet) => (
              <PetCard key={pet.id} pet={pet} events={data.events} today={today} onOpenPet={onOpenPet} onLog={onLog} />
            ))}
            <button type="button" className="m-card m-add" onClick={onAdd}>
              <PlusIcon size={26} />
              Thêm thú cưng
            </button>
          </div>
          <UpcomingList data={data} today={today} onOpenPet={onOpenPet} />
        </>
      )}
    </div>
  );
}
