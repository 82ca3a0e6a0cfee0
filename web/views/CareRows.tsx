// The rows of the care panel's list: one per care item that is on, then one per own task.
import type { ReactNode } from "react";
import { daysBetween, formatDayShort } from "../data/days";
import type { CareItem, CareTask } from "../data/document";
import { EVENT_TYPES } from "../data/eventTypes";
import { BinIcon, BowlIcon, DropIcon, PencilIcon, PlusIcon, ShedIcon, TaskIcon, TickIcon, VetIcon } from "../data/icons";
import type { Icon } from "../data/icons";
import { dueText, HUMIDITY_AFTER_MAX, HUMIDITY_LEAD_MAX, SHED_CYCLE_MAX, SHED_CYCLE_MIN } from "../schedule";
import type { FeedingCycle, MealGap, SheddingCycle } from "../schedule";
import { CARE_LABELS } from "./careLabels";
import { clamp } from "./clamp";
import { Stepper } from "./Stepper";

const HUMIDITY_COLOR = "#4a8fd6";
const HUMIDITY_TINT = "#e3eefa";

interface CareRowProps {
  icon: Icon;
  color: string;
  tint: string;
  title: string;
  subtitle: ReactNode;
  actions?: ReactNode;
  extra?: ReactNode;
  className?: string;
}

function CareRow({ icon: RowIcon, color, tint, title, subtitle, actions, extra, className }: CareRowProps) {
  return (
    <li className={className}>
      <span className="care-ic" style={{ background: tint }}>
        <RowIcon size={16} color={color} />
      </span>
      <div className="care-main">
        <b>{title}</b>
        <small>{subtitle}</small>
      </div>
      {actions && <div className="care-actions">{actions}</div>}
      {extra}
    </li>
  );
}

function RemoveItem({ item, onRemove }: { item: CareItem; onRemove: (item: CareItem) => void }) {
  return (
    <button
      type="button"
      className="icon-btn small"
      aria-label={`Bỏ ${CARE_LABELS[item]}`}
      title="Bỏ lịch này (thêm lại được)"
      onClick={() => onRemove(item)}
    >
      <BinIcon size={14} />
    </button>
  );
}

export interface FeedRowProps {
  feeding: FeedingCycle;
  gap: MealGap | undefined;
  today: string;
  onRemove: (item: CareItem) => void;
  onBackfill: (days: string[]) => void;
}

export function FeedRow({ feeding, gap, today, onRemove, onBackfill }: FeedRowProps) {
  const { days, fromHistory, samples, next } = feeding;
  const cycle =
    fromHistory && days !== undefined
      ? `Mỗi ~${days} ngày (tự tính từ ${samples + 1} bữa gần nhất)`
      : days !== undefined
        ? `Mỗi ${days} ngày (theo hồ sơ, sẽ tự tính khi ghi đủ 2 bữa)`
        : "Chưa có chu kỳ: đặt trong hồ sơ hoặc ghi 2 bữa ăn";
  const upcoming =
    next !== undefined ? ` · lần tới ${dueText(next, today)}` : days !== undefined ? " · ghi bữa ăn đầu tiên để bắt đầu" : "";
  const fill = gap && (
    <span className="care-set">
      <button type="button" className="btn soft small" onClick={() => onBackfill(gap.days)}>
        <PlusIcon size={13} />
        {` Tự điền ${gap.days.length} bữa còn thiếu từ ${formatDayShort(gap.days[0])} đến ${formatDayShort(gap.days[gap.days.length - 1])}`}
      </button>
    </span>
  );
  return (
    <CareRow
      icon={BowlIcon}
      color={EVENT_TYPES.fed.color}
      tint={EVENT_TYPES.fed.tint}
      title={CARE_LABELS.feed}
      subtitle={cycle + upcoming}
      actions={<RemoveItem item="feed" onRemove={onRemove} />}
      extra={fill}
    />
  );
}

export interface VetRowProps {
  nextVisit: string | undefined;
  today: string;
  onRemove: (item: CareItem) => void;
}

export function VetRow({ nextVisit, today, onRemove }: VetRowProps) {
  return (
    <CareRow
      icon={VetIcon}
      color={EVENT_TYPES.vet.color}
      tint={EVENT_TYPES.vet.tint}
      title={CARE_LABELS.vet}
      subtitle={
        nextVisit !== undefined
          ? `Lần tới ${dueText(nextVisit, today)}`
          : "Ghi lịch khám vào ngày hẹn trên lịch, Mossfern sẽ nhắc đúng ngày"
      }
      actions={<RemoveItem item="vet" onRemove={onRemove} />}
    />
  );
}

export interface ShedRowProps {
  shedding: SheddingCycle;
  today: string;
  onRemove: (item: CareItem) => void;
  onCycleDays: (days: number) => void;
}

export function ShedRow({ shedding, today, onRemove, onCycleDays }: ShedRowProps) {
  const { cycleDays, fromHistory, samples, nextShed } = shedding;
  const cycle = fromHistory
    ? `Chu kỳ ~${cycleDays} ngày (tự tính từ ${samples + 1} lần lột gần nhất)`
    : `Chu kỳ ${cycleDays} ngày (mặc định, sẽ tự tính khi ghi đủ 2 lần lột)`;
  const upcoming = nextShed !== undefined ? ` · dự kiến ${dueText(nextShed, today)}` : " · ghi lần lột gần nhất để dự đoán";
  // Once two sheddings are logged the cycle is learnt and the owner's own value no longer counts.
  const stepper = !fromHistory && cycleDays !== undefined && (
    <span className="care-set">
      <span className="set-label">Chu kỳ</span>
      <Stepper value={cycleDays} min={SHED_CYCLE_MIN} max={SHED_CYCLE_MAX} label="Chu kỳ lột da" onChange={onCycleDays} />
      ngày
    </span>
  );
  return (
    <CareRow
      icon={ShedIcon}
      color={EVENT_TYPES.shed.color}
      tint={EVENT_TYPES.shed.tint}
      title={CARE_LABELS.shed}
      subtitle={cycle + upcoming}
      actions={<RemoveItem item="shed" onRemove={onRemove} />}
      extra={stepper}
    />
  );
}

export interface HumidityRowProps {
  shedding: SheddingCycle;
  tip: string | undefined;
  onRemove: (item: CareItem) => void;
  onLeadDays: (days: number) => void;
  onAfterDays: (days: number) => void;
}

export function HumidityRow({ shedding, tip, onRemove, onLeadDays, onAfterDays }: HumidityRowProps) {
  const { humidityFrom: from, humidityTo: to, nextShed } = shedding;
  const hasWindow = from !== undefined && to !== undefined && nextShed !== undefined;
  const subtitle = hasWindow ? (
    <>
      Kỳ này: nhắc mỗi ngày <b>{`từ ${formatDayShort(from)} đến ${formatDayShort(to)}`}</b>
      {` (dự kiến lột ${formatDayShort(nextShed)}). Ghi Lột da là dừng nhắc.`}
    </>
  ) : (
    "Ghi ngày lột gần nhất để Mossfern tính khoảng ngày cần tăng ẩm."
  );
  // An emptied date field is not a choice; a day far off is brought into the allowed range.
  const pick = (value: string, days: (day: string) => number, max: number, apply: (n: number) => void) => {
    if (!value) return;
    const n = days(value);
    if (Number.isFinite(n)) apply(clamp(n, 0, max));
  };
  const controls = hasWindow && (
    <>
      <span className="care-set">
        <span className="set-label">Từ ngày</span>
        <input
          className="input date"
          type="date"
          value={from}
          max={nextShed}
          aria-label="Ngày bắt đầu tăng ẩm"
          onChange={(e) => pick(e.target.value, (day) => daysBetween(day, nextShed), HUMIDITY_LEAD_MAX, onLeadDays)}
        />
      </span>
      <span className="care-set">
        <span className="set-label">Đến ngày</span>
        <input
          className="input date"
          type="date"
          value={to}
          min={nextShed}
          aria-label="Ngày kết thúc tăng ẩm"
          onChange={(e) => pick(e.target.value, (day) => daysBetween(nextShed, day), HUMIDITY_AFTER_MAX, onAfterDays)}
        />
      </span>
      <span className="care-tip">
        {`Kỳ sau tự dời theo ngày dự kiến lột: bắt đầu ${shedding.humidityLeadDays} ngày trước, kết thúc ${shedding.humidityAfterDays} ngày sau.`}
      </span>
    </>
  );
  return (
    <CareRow
      className="care-humid"
      icon={DropIcon}
      color={HUMIDITY_COLOR}
      tint={HUMIDITY_TINT}
      title={CARE_LABELS.humidity}
      subtitle={subtitle}
      actions={<RemoveItem item="humidity" onRemove={onRemove} />}
      extra={
        <>
          {controls}
          {tip && <span className="care-tip">{tip}</span>}
        </>
      }
    />
  );
}

export interface TaskRowProps {
  task: CareTask;
  /** The task's next due day, or none once a one-off task is done. */
  due: string | undefined;
  /** Whether "done today" would count for this task (see `canMarkDone`). */
  canDone: boolean;
  today: string;
  onDone: (task: CareTask) => void;
  onEdit: (task: CareTask) => void;
  onDelete: (taskId: string) => void;
}

export function TaskRow({ task, due, canDone, today, onDone, onEdit, onDelete }: TaskRowProps) {
  const repeat = task.everyDays ? `Mỗi ${task.everyDays} ngày` : "Một lần";
  const next = due !== undefined ? `lần tới ${dueText(due, today)}` : "đã xong";
  return (
    <CareRow
      icon={TaskIcon}
      color={EVENT_TYPES.task.color}
      tint={EVENT_TYPES.task.tint}
      title={task.name}
      subtitle={`${repeat} · ${next}`}
      actions={
        <>
          {canDone && (
            <button type="button" className="btn soft small" title="Đánh dấu đã làm hôm nay" onClick={() => onDone(task)}>
              <TickIcon size={14} /> Xong
            </button>
          )}
          <button type="button" className="icon-btn small" aria-label={`Sửa ${task.name}`} onClick={() => onEdit(task)}>
            <PencilIcon size={14} />
          </button>
          <button type="button" className="icon-btn small" aria-label={`Xoá ${task.name}`} onClick={() => onDelete(task.id)}>
            <BinIcon size={14} />
          </button>
        </>
      }
    />
  );
}
