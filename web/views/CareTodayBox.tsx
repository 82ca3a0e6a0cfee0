import type { Pet } from "../data/document";
import { eventTypeInfo } from "../data/eventTypes";
import { NoteIcon, TickIcon } from "../data/icons";
import type { PredictedEvent } from "../schedule";

const DONE_LABELS: Readonly<Record<string, string>> = { fed: "Đã cho ăn", poop: "Đã vệ sinh", shed: "Đã lột da", task: "Đã làm" };
const NEUTRAL = { color: "#7d7a74", tint: "#efeeeb", Icon: NoteIcon };

export interface CareTodayBoxProps {
  pet: Pet;
  items: readonly PredictedEvent[];
  onDone: (item: PredictedEvent) => void;
}

/** What is due today (overdue items included), each with a one-press "done". */
export function CareTodayBox({ pet, items, onDone }: CareTodayBoxProps) {
  return (
    <div className="today-box">
      <b className="today-title">Hôm nay cần làm</b>
      {items.map((item) => {
        const look = eventTypeInfo(item.type) ?? NEUTRAL;
        return (
          <div className="today-item" key={`${item.type}:${item.taskId ?? ""}:${item.day}`}>
            <span className="care-ic" style={{ background: look.tint }}>
              <look.Icon size={16} color={look.color} />
            </span>
            <span className="grow">
              {item.label}
              {item.type === "fed" && pet.prey && <small> · {pet.prey}</small>}
            </span>
            <button type="button" className="btn primary small" onClick={() => onDone(item)}>
              <TickIcon size={14} /> {DONE_LABELS[item.type] ?? "Đã làm"}
            </button>
          </div>
        );
      })}
    </div>
  );
}
