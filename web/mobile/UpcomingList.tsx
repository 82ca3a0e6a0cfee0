// The today screen's "Sắp tới" section: each row opens the pet's page.
import { useMemo } from "react";
import { daysBetween } from "../data/days";
import type { CareDocument, DayString } from "../data/document";
import { EVENT_TYPES } from "../data/eventTypes";
import { upcomingItems, whenText } from "./upcoming";

export interface UpcomingListProps {
  data: CareDocument;
  today: DayString;
  onOpenPet(petId: string): void;
}

export function UpcomingList({ data, today, onOpenPet }: UpcomingListProps) {
  // Keyed by the lists, not the view: a change of the settings alone keeps the list.
  const { pets, events } = data;
  const items = useMemo(() => upcomingItems(pets, events, today), [pets, events, today]);
  return (
    <section className="m-section">
      <h2>Sắp tới</h2>
      {items.length === 0 ? (
        <p className="m-muted">Không có lịch nào trong 7 ngày tới.</p>
      ) : (
        <ul className="m-list">
          {items.map((item) => {
            const info = EVENT_TYPES[item.type];
            const n = daysBetween(today, item.date);
            const tone = n < 0 ? " late" : n === 0 ? " due" : "";
            return (
              <li key={item.key} className="m-press">
                <button type="button" className="m-row" onClick={() => onOpenPet(item.pet.id)}>
                  <span className="ev-icon" style={{ background: info.tint }}>
                    <info.Icon size={17} color={info.color} />
                  </span>
                  <span className="grow">
                    {item.pet.name} · {item.type === "fed" ? "cho ăn" : "khám thú y"}
                  </span>
                  <span className={`m-when${tone}`}>{whenText(item.date, today)}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
