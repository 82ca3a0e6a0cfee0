// The phone's second tab: choose a pet, see its month with what was logged and what is expected.
import { useMemo } from "react";
import { addDays } from "../data/days";
import type { CareDocument, DayString, Pet } from "../data/document";
import { eventsOfPet, predictEvents, PREDICTION_DAYS, useToday } from "../schedule";
import { MonthCalendar } from "../views/MonthCalendar";
import { PetChips } from "./PetChips";
import { useMonth } from "./useMonth";

export interface CalendarScreenProps {
  data: CareDocument;
  pet: Pet | undefined;
  onSelect(petId: string): void;
  onPickDay(day: DayString): void;
  onAdd(): void;
}

export function CalendarScreen({ data, pet, onSelect, onPickDay, onAdd }: CalendarScreenProps) {
  const [month, setMonth] = useMonth();
  const today = useToday();
  const events = useMemo(() => (pet ? eventsOfPet(data.events, pet.id) : []), [pet, data.events]);
  const predicted = useMemo(
    () => (pet ? predictEvents(pet, data.events, data.tasks, today, addDays(today, PREDICTION_DAYS)) : []),
    [pet, data.events, data.tasks, today],
  );
  return (
    <div className="m-screen">
      <header className="m-header">
        <h1>Lịch</h1>
      </header>
      <PetChips pets={data.pets} selectedId={pet?.id} onSelect={onSelect} onAdd={onAdd} />
      {pet ? (
        <div className="m-cal">
          <MonthCalendar events={events} month={month} onMonth={setMonth} onPickDay={onPickDay} predicted={predicted} />
        </div>
      ) : (
        <p className="m-muted center">Chưa có thú cưng nào.</p>
      )}
    </div>
  );
}
