// The full-screen pet page: head, and the pet's calendar, log and profile as three tabs.
import { useMemo, useState, type ReactNode } from "react";
import type { CareDocument, DayString, Pet } from "../data/document";
import { CalendarIcon, ChevronLeftIcon, NoteIcon, PencilIcon, PersonIcon } from "../data/icons";
import { PetAvatar } from "../data/PetAvatar";
import { speciesById } from "../data/petSpecies";
import { eventsOfPet, useToday, type PredictedEvent } from "../schedule";
import { MonthCalendar } from "../views/MonthCalendar";
import { ProfileView } from "../views/ProfileView";
import { LogList } from "./LogList";
import { PetStats } from "./PetStats";
import { useMonth } from "./useMonth";

export interface PetLayerProps {
  pet: Pet;
  data: CareDocument;
  onBack(): void;
  onEdit(): void;
  onPickDay(day: DayString): void;
  onDelete(eventId: string): void;
  care: ReactNode;
  predicted: readonly PredictedEvent[];
}

type PetTab = "calendar" | "logs" | "profile";

const TABS: { id: PetTab; Icon: typeof CalendarIcon; label: string }[] = [
  { id: "calendar", Icon: CalendarIcon, label: " Lịch" },
  { id: "logs", Icon: NoteIcon, label: " Nhật ký" },
  { id: "profile", Icon: PersonIcon, label: " Hồ sơ" },
];

export function PetLayer({ pet, data, onBack, onEdit, onPickDay, onDelete, care, predicted }: PetLayerProps) {
  const [tab, setTab] = useState<PetTab>("calendar");
  const [month, setMonth] = useMonth();
  const today = useToday();
  const events = useMemo(() => eventsOfPet(data.events, pet.id), [data.events, pet.id]);
  const species = speciesById(pet.species).label;
  const morph = typeof pet.morph === "string" && pet.morph !== "" ? ` · ${pet.morph}` : "";
  return (
    <div className="m-layer m-pet">
      <div className="m-topbar">
        <button type="button" className="icon-btn" aria-label="Quay lại" onClick={onBack}>
          <ChevronLeftIcon size={24} />
        </button>
        <span className="grow" />
        <button type="button" className="icon-btn soft" aria-label="Sửa hồ sơ" onClick={onEdit}>
          <PencilIcon size={18} />
        </button>
      </div>
      <div className="m-pet-head">
        <PetAvatar pet={{ ...pet, name: "" }} size={84} />
        <div>
          <h1>{pet.name}</h1>
          <div className="m-sub">
            {species}
            {morph}
          </div>
        </div>
      </div>
      <div className="tabs m-tabs">
        {TABS.map(({ id, Icon, label }) => (
          <button
            key={id}
            type="button"
            className={tab === id ? "on" : undefined}
            aria-pressed={tab === id}
            onClick={() => setTab(id)}
          >
            <Icon size={16} />
            {label}
          </button>
        ))}
      </div>
      <div className="m-pet-body">
        {tab === "calendar" && (
          <>
            <div className="m-cal">
              <MonthCalendar
                events={events}
                month={month}
                onMonth={setMonth}
                onPickDay={onPickDay}
                predicted={predicted}
              />
            </div>
            <PetStats pet={pet} events={events} today={today} />
          </>
        )}
        {tab === "logs" && <LogList events={events} onDelete={onDelete} onAdd={() => onPickDay(today)} />}
        {tab === "profile" && (
          <ProfileView pet={pet} events={data.events} onEdit={onEdit} hideHead>
            {care}
          </ProfileView>
        )}
      </div>
    </div>
  );
}
