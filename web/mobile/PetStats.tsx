// The three figures under the pet page's calendar: meal interval, last shedding or vet visit, weight.
import type { ReactNode } from "react";
import { daysBetween, formatDayLong } from "../data/days";
import type { CareEvent, DayString, Pet } from "../data/document";
import { EVENT_TYPES } from "../data/eventTypes";
import { BowlIcon, ScaleIcon, ShedIcon, VetIcon } from "../data/icons";
import { speciesById } from "../data/petSpecies";
import { feedingSchedule } from "../schedule";
import { formatWeight, lastEvent, lastValue, petEventsSorted } from "../views/eventQueries";

export interface PetStatsProps {
  pet: Pet;
  /** Live events; only the pet's are read, so the pet's own list is the cheapest to give. */
  events: readonly CareEvent[];
  today: DayString;
}

const NONE = "—";

function Stat({ icon, label, value }: { icon: ReactNode; label: string; value: string }) {
  return (
    <div className="m-stat">
      {icon}
      <small>{label}</small>
      <b>{value}</b>
    </div>
  );
}

/** Days since the latest shedding that has happened; one logged ahead is not a past shedding. */
function lastShedText(events: readonly CareEvent[], petId: string, today: DayString): string {
  const sheds = petEventsSorted(events, petId, "shed");
  for (let i = sheds.length - 1; i >= 0; i--) {
    const since = daysBetween(sheds[i].date, today);
    if (since >= 0) return `${since} ngày trước`;
  }
  return NONE;
}

export function PetStats({ pet, events, today }: PetStatsProps) {
  const days = feedingSchedule(pet, events).days;
  const weight = lastValue(events, pet.id, "weight");
  const sheds = speciesById(pet.species).sheds;
  const vet = sheds ? undefined : lastEvent(events, pet.id, "vet");
  return (
    <div className="m-stats">
      <Stat
        icon={<BowlIcon size={22} color={EVENT_TYPES.fed.color} />}
        label="Ăn mỗi"
        value={days !== undefined ? `${days} ngày` : NONE}
      />
      {sheds ? (
        <Stat
          icon={<ShedIcon size={22} color={EVENT_TYPES.shed.color} />}
          label="Lột da gần nhất"
          value={lastShedText(events, pet.id, today)}
        />
      ) : (
        <Stat
          icon={<VetIcon size={22} color={EVENT_TYPES.vet.color} />}
          label="Khám gần nhất"
          value={vet ? formatDayLong(vet.date) : NONE}
        />
      )}
      <Stat
        icon={<ScaleIcon size={22} color={EVENT_TYPES.weight.color} />}
        label="Cân nặng"
        value={weight !== undefined && weight !== 0 ? formatWeight(weight) : NONE}
      />
    </div>
  );
}
