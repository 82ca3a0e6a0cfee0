// One month of one pet's care log: a day grid with logged and predicted event icons.
import { useMemo } from "react";
import { currentDay, MONTH_NAMES, WEEKDAY_HEADINGS } from "../data/days";
import type { CareEvent, DayString, EventType } from "../data/document";
import { EVENT_ORDER, EVENT_TYPES } from "../data/eventTypes";
import { ChevronLeftIcon, ChevronRightIcon } from "../data/icons";
import type { PredictedEvent } from "../schedule";
import { useToday } from "../schedule";
import { monthGrid, monthOfDay, shiftMonth, type MonthValue } from "./monthGrid";

export type { MonthValue } from "./monthGrid";

export const LEGEND_TYPES: readonly EventType[] = Object.freeze(["fed", "poop", "shed", "weight"] as const);

const MAX_ICONS = 3;
const GHOST_COLOR = "#a9aca2";
const NO_PREDICTIONS: readonly PredictedEvent[] = [];

export interface MonthCalendarProps {
  events: readonly CareEvent[];
  month: MonthValue;
  onMonth: (month: MonthValue) => void;
  selectedDay?: DayString;
  onPickDay: (day: DayString) => void;
  predicted?: readonly PredictedEvent[];
}

type TypesByDay = Map<DayString, Set<string>>;

/** One pass over the items into a map from day to the set of types on it. */
function typesByDay<T>(items: readonly T[], dayOf: (item: T) => DayString, typeOf: (item: T) => string): TypesByDay {
  const map: TypesByDay = new Map();
  for (const item of items) {
    const day = dayOf(item);
    let set = map.get(day);
    if (!set) map.set(day, (set = new Set()));
    set.add(typeOf(item));
  }
  return map;
}

export interface DayMarks {
  logged: EventType[];
  predicted: EventType[];
  /** Icons left out of the cell for want of room. */
  more: number;
  title: string;
  label: string;
}

/** What one day cell shows; types outside the known order never appear. */
export function dayMarks(day: DayString, logged?: Set<string>, predicted?: Set<string>): DayMarks {
  const L = logged ? EVENT_ORDER.filter((t) => logged.has(t)) : [];
  const P = predicted ? EVENT_ORDER.filter((t) => predicted.has(t) && !L.includes(t)) : [];
  const shownLogged = L.slice(0, MAX_ICONS);
  const shownPredicted = P.slice(0, MAX_ICONS - shownLogged.length);
  const labelsL = L.map((t) => EVENT_TYPES[t].label);
  const labelsP = P.map((t) => EVENT_TYPES[t].label);
  let label = `Ngày ${Number(day.slice(8))}`;
  if (labelsL.length > 0) label += `: ${labelsL.join(", ")}`;
  if (labelsP.length > 0) label += `; dự kiến: ${labelsP.join(", ")}`;
  return {
    logged: shownLogged,
    predicted: shownPredicted,
    more: L.length + P.length - shownLogged.length - shownPredicted.length,
    title: [...labelsL, ...labelsP.map((l) => `${l} (dự kiến)`)].join(", "),
    label,
  };
}

export function MonthCalendar({
  events,
  month,
  onMonth,
  selectedDay,
  onPickDay,
  predicted = NO_PREDICTIONS,
}: MonthCalendarProps) {
  const today = useToday();
  const { y, m } = month;
  const cells = useMemo(() => monthGrid(y, m), [y, m]);
  const loggedByDay = useMemo(() => typesByDay(events, (e) => e.date, (e) => e.type), [events]);
  const predictedByDay = useMemo(() => typesByDay(predicted, (p) => p.day, (p) => p.type), [predicted]);

  return (
    <div className="calendar">
      <div className="cal-nav">
        <button type="button" className="icon-btn" aria-label="Tháng trước" onClick={() => onMonth(shiftMonth(month, -1))}>
          <ChevronLeftIcon />
        </button>
        <button
          type="button"
          className="cal-title"
          title="Về tháng hiện tại"
          onClick={() => onMonth(monthOfDay(currentDay()))}
        >
          {MONTH_NAMES[m]} <span>{y}</span>
        </button>
        <button type="button" className="icon-btn" aria-label="Tháng sau" onClick={() => onMonth(shiftMonth(month, 1))}>
          <ChevronRightIcon />
        </button>
      </div>
      <div className="cal-grid">
        {WEEKDAY_HEADINGS.map((heading) => (
          <div key={heading} className="cal-wd">
            {heading}
          </div>
        ))}
        {cells.map((day, i) =>
          day === null ? (
            <div key={`empty-${i}`} className="cal-cell empty" />
          ) : (
            <DayCell
              key={day}
              day={day}
              marks={dayMarks(day, loggedByDay.get(day), predictedByDay.get(day))}
              isToday={day === today}
              isFuture={day > today}
              isSelected={day === selectedDay}
              onPick={onPickDay}
            />
          ),
        )}
      </div>
      <div className="legend">
        {LEGEND_TYPES.map((type) => {
          const { Icon, color, label } = EVENT_TYPES[type];
          return (
            <span key={type} className="legend-item">
              <Icon size={15} color={color} /> {label}
            </span>
          );
        })}
      </div>
    </div>
  );
}

interface DayCellProps {
  day: DayString;
  marks: DayMarks;
  isToday: boolean;
  isFuture: boolean;
  isSelected: boolean;
  onPick: (day: DayString) => void;
}

function DayCell({ day, marks, isToday, isFuture, isSelected, onPick }: DayCellProps) {
  let className = "cal-cell";
  if (isToday) className += " today";
  if (isSelected) className += " selected";
  if (isFuture) className += " future";
  return (
    <button
      type="button"
      className={className}
      title={marks.title || undefined}
      aria-label={marks.label}
      onClick={() => onPick(day)}
    >
      <span className="cal-num">{Number(day.slice(8))}</span>
      <span className="cal-icons">
        {marks.logged.map((type) => {
          const { Icon, color } = EVENT_TYPES[type];
          return <Icon key={type} size={15} color={color} strokeWidth={1.8} />;
        })}
        {marks.predicted.map((type) => {
          const { Icon } = EVENT_TYPES[type];
          return <Icon key={type} size={15} color={GHOST_COLOR} strokeWidth={1.6} className="ghost" />;
        })}
        {marks.more > 0 && <span className="cal-more">+{marks.more}</span>}
      </span>
    </button>
  );
}
