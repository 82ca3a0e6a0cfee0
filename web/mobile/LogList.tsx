// The pet page's log: the events of the last 60 days by day, newest first, widened on request.
import { useMemo, useState } from "react";
import { formatDayLong, weekdayName } from "../data/days";
import type { CareEvent } from "../data/document";
import { eventTypeInfo } from "../data/eventTypes";
import { BinIcon, NoteIcon, PlusIcon } from "../data/icons";
import { useToday } from "../schedule";
import { eventDetail } from "../views/eventQueries";
import { FIRST_WINDOW_DAYS, logWindow, WINDOW_STEP_DAYS } from "./logWindow";

export interface LogListProps {
  events: readonly CareEvent[];
  onDelete(eventId: string): void;
  onAdd(): void;
}

/** An event type this page does not know still gets a row, under its own name. */
function typeLook(type: unknown) {
  const info = eventTypeInfo(type);
  if (info) return info;
  return { label: String(type), color: "#7d7a74", tint: "#efeeeb", Icon: NoteIcon };
}

const DAY_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

function dayHeading(day: string, today: string): string {
  if (day === today) return "Hôm nay";
  // A damaged date is shown as it is stored rather than as a made-up day.
  return DAY_SHAPE.test(day) ? `${weekdayName(day)}, ${formatDayLong(day)}` : day;
}

export function LogList({ events, onDelete, onAdd }: LogListProps) {
  const today = useToday();
  const [windowDays, setWindowDays] = useState(FIRST_WINDOW_DAYS);
  const shown = useMemo(() => logWindow(events, today, windowDays), [events, today, windowDays]);
  return (
    <div className="m-logs">
      <button type="button" className="btn primary block" onClick={onAdd}>
        <PlusIcon size={16} /> Ghi hôm nay
      </button>
      {shown.days.length === 0 && <p className="m-muted center">Chưa có ghi chép nào.</p>}
      {shown.days.map(({ day, events: dayEvents }) => (
        <section key={day} aria-label={dayHeading(day, today)}>
          <h3 className="m-day">{dayHeading(day, today)}</h3>
          <ul className="m-list">
            {dayEvents.map((event) => {
              const look = typeLook(event.type);
              return (
                <li key={event.id}>
                  <span className="ev-icon" style={{ background: look.tint }}>
                    <look.Icon size={17} color={look.color} />
                  </span>
                  <span className="grow">
                    <b>{look.label}</b> <span className="m-muted">{eventDetail(event)}</span>
                  </span>
                  <span className="ev-time">{typeof event.time === "string" ? event.time : ""}</span>
                  <button type="button" className="icon-btn small" aria-label="Xoá" onClick={() => onDelete(event.id)}>
                    <BinIcon size={15} />
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      ))}
      {shown.older && (
        <button type="button" className="btn ghost block" onClick={() => setWindowDays((w) => w + WINDOW_STEP_DAYS)}>
          Xem cũ hơn
        </button>
      )}
    </div>
  );
}
