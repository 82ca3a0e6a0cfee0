// The sheet over the calendar for one day of one pet: what was logged, what is expected, and
// quick ways to log more. Every change goes to the caller.
import { useState, type MouseEvent } from "react";
import { currentDay, currentTime, formatDayLong, weekdayName } from "../data/days";
import type { CareEvent, DayString, EventType, Pet } from "../data/document";
import { EVENT_TYPES, eventTypeInfo, type EventTypeInfo } from "../data/eventTypes";
import { BinIcon, CloseIcon, NoteIcon, TickIcon } from "../data/icons";
import type { EventEntry } from "../data/operations";
import { speciesById } from "../data/petSpecies";
import { missedMeals, useToday, type PredictedEvent } from "../schedule";
import { BackfillOffer } from "./BackfillOffer";
import { useEscapeToClose } from "./escapeKey";
import { eventDetail } from "./eventQueries";
import { QuickForm, type QuickFormType } from "./QuickForm";
import { useDialogFocus } from "./useDialogFocus";

export interface DayPanelProps {
  pet: Pet;
  day: DayString;
  /** The pet's live events of the day, in the order shown. */
  events: readonly CareEvent[];
  onAdd: (entry: EventEntry) => void;
  onDelete: (eventId: string) => void;
  onClose: () => void;
  predicted?: readonly PredictedEvent[];
  /** All of the pet's live events, for working out the meals missed since a past meal. */
  petEvents?: readonly CareEvent[];
  onBackfill?: (days: DayString[]) => void;
}

const NONE: readonly never[] = [];

/** How a stored type the page does not know is shown: neutral, under its own name. */
function unknownType(type: unknown): EventTypeInfo {
  return { label: String(type), color: "#7d7a74", tint: "#efeeeb", Icon: NoteIcon };
}

function quickTypes(pet: Pet): EventType[] {
  const types: EventType[] = ["fed", "poop"];
  if (speciesById(pet.species).sheds) types.push("shed");
  types.push("weight", "length", "vet", "note");
  return types;
}

export function DayPanel({
  pet,
  day,
  events,
  onAdd,
  onDelete,
  onClose,
  predicted = NONE,
  petEvents = NONE,
  onBackfill,
}: DayPanelProps) {
  const today = useToday();
  const [offer, setOffer] = useState<DayString[] | undefined>(undefined);
  const [formType, setFormType] = useState<QuickFormType | undefined>(undefined);
  const sheet = useDialogFocus<HTMLDivElement>();
  useEscapeToClose("sheet", onClose);
  const prey = typeof pet.prey === "string" ? pet.prey : "";
  const notLater = day <= today;

  const log = (entry: EventEntry) => {
    onAdd(entry);
    const now = currentDay();
    if (entry.type !== "fed" || !(day < now) || !onBackfill) return;
    // The meal just logged is not in petEvents yet.
    const justLogged = { id: "", petId: pet.id, date: day, type: "fed", updatedAt: "" } as CareEvent;
    const days = missedMeals(pet, [...petEvents, justLogged], day, now);
    if (days.length > 0) setOffer(days);
  };

  const pressQuick = (type: EventType) => {
    if (type === "poop" || type === "shed") log({ type, time: currentTime() });
    else setFormType(type as QuickFormType);
  };

  const confirm = (p: PredictedEvent) => {
    const time = currentTime();
    if (p.type === "fed") {
      const entry: EventEntry = { type: "fed", time };
      if (prey !== "") entry.text = prey;
      entry.qty = 1;
      log(entry);
    } else if (p.type === "task") {
      const entry: EventEntry = { type: "task", time };
      if (p.taskId !== undefined) entry.taskId = p.taskId;
      entry.text = p.label;
      log(entry);
    } else {
      log({ type: p.type, time });
    }
  };

  const onBackdropDown = (e: MouseEvent<HTMLDivElement>) => {
    if (e.target === e.currentTarget) onClose();
  };

  return (
    <div className="sheet-backdrop" onMouseDown={onBackdropDown}>
      <div className="sheet" role="dialog" aria-label={`Ngày ${formatDayLong(day)}`} tabIndex={-1} ref={sheet}>
        <div className="sheet-head">
          <div>
            <div className="sheet-title">
              {weekdayName(day)}, {formatDayLong(day)}
            </div>
            <div className="sheet-sub">{pet.name}</div>
          </div>
          <button type="button" className="icon-btn" aria-label="Đóng" onClick={onClose}>
            <CloseIcon size={16} />
          </button>
        </div>

        {events.length > 0 && (
          <ul className="day-events">
            {events.map((event, i) => (
              // Ids are unique in a sound document; the position keeps rows apart in one that is not.
              <EventRow key={`${event.id} ${i}`} event={event} onDelete={onDelete} />
            ))}
          </ul>
        )}

        {offer && onBackfill && (
          <BackfillOffer
            days={offer}
            petName={pet.name}
            onAccept={(days) => {
              onBackfill(days);
              setOffer(undefined);
            }}
            onDismiss={() => setOffer(undefined)}
          />
        )}

        {predicted.length > 0 && (
          <div className="expected">
            <div className="expected-title">{notLater ? "Dự kiến hôm nay" : "Dự kiến ngày này"}</div>
            {predicted.map((p, i) => (
              <ExpectedRow key={`${p.type} ${p.taskId ?? ""} ${i}`} prediction={p} canConfirm={notLater} onConfirm={confirm} />
            ))}
          </div>
        )}

        {formType ? (
          <QuickForm
            key={formType}
            type={formType}
            initialText={formType === "fed" ? prey : ""}
            onSave={(entry) => {
              log(entry);
              setFormType(undefined);
            }}
            onCancel={() => setFormType(undefined)}
          />
        ) : (
          <div className="quick-grid">
            {quickTypes(pet).map((type) => {
              const { Icon, color, label } = EVENT_TYPES[type];
              return (
                <button key={type} type="button" className="quick-btn" onClick={() => pressQuick(type)}>
                  <Icon size={18} color={color} />
                  {label}
                </button>
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}

function EventRow({ event, onDelete }: { event: CareEvent; onDelete: (id: string) => void }) {
  const { Icon, color, tint, label } = eventTypeInfo(event.type) ?? unknownType(event.type);
  return (
    <li>
      <span className="ev-icon" style={{ background: tint }}>
        <Icon size={16} color={color} />
      </span>
      <span className="ev-label">{label}</span>
      <span className="ev-detail">
        {eventDetail(event)}
        {event.auto === true && <span className="auto-tag">tự điền</span>}
      </span>
      <span className="ev-time">{typeof event.time === "string" ? event.time : ""}</span>
      <button type="button" className="icon-btn small" aria-label="Xoá" onClick={() => onDelete(event.id)}>
        <BinIcon size={14} />
      </button>
    </li>
  );
}

interface ExpectedRowProps {
  prediction: PredictedEvent;
  canConfirm: boolean;
  onConfirm: (p: PredictedEvent) => void;
}

function ExpectedRow({ prediction, canConfirm, onConfirm }: ExpectedRowProps) {
  const { Icon } = eventTypeInfo(prediction.type) ?? unknownType(prediction.type);
  return (
    <div className="expected-item">
      <span className="ev-icon ghost-bg">
        <Icon size={16} color="#9a9d93" />
      </span>
      <span className="grow">{prediction.label}</span>
      {canConfirm ? (
        <button type="button" className="btn primary small" onClick={() => onConfirm(prediction)}>
          <TickIcon size={14} /> Xác nhận
        </button>
      ) : (
        <span className="muted">chưa tới ngày</span>
      )}
    </div>
  );
}
