import { useState } from "react";
import type { TaskInput } from "../data/operations";
import { TASK_SUGGESTIONS } from "./careLabels";

export interface TaskEditorProps {
  /** The working copy being edited; a new task comes without a name. */
  task: TaskInput;
  onSave: (task: TaskInput) => void;
  onCancel: () => void;
}

const NAME_MAX = 40;

export const NAME_MISSING = "Đặt tên cho lịch, ví dụ: Thay nước";
export const REPEAT_OUT_OF_RANGE = "Số ngày lặp lại từ 1 đến 365";
export const DAY_MISSING = "Chọn ngày";

/** The whole number written by the leading digits of the text ("7.5" reads 7). */
function leadingWholeNumber(text: string): number {
  return parseInt(text, 10);
}

/** The first characters of a text, never splitting a character written as two code units. */
function firstChars(text: string, count: number): string {
  return Array.from(text).slice(0, count).join("");
}

export function TaskEditor({ task, onSave, onCancel }: TaskEditorProps) {
  const [name, setName] = useState(task.name ?? "");
  // An interval of 0 is no repetition, as the schedule reads it.
  const [repeating, setRepeating] = useState(Boolean(task.everyDays));
  const [repeatText, setRepeatText] = useState(task.everyDays ? String(task.everyDays) : "7");
  const [startDay, setStartDay] = useState(task.startDate ?? "");
  const [error, setError] = useState("");
  const isNew = !task.name;

  const save = () => {
    const trimmed = name.trim();
    const every = leadingWholeNumber(repeatText);
    let failure = "";
    if (trimmed === "") failure = NAME_MISSING;
    else if (repeating && !(every >= 1 && every <= 365)) failure = REPEAT_OUT_OF_RANGE;
    else if (!startDay) failure = DAY_MISSING;
    setError(failure);
    if (failure) return;
    const done: TaskInput = { ...task, name: firstChars(trimmed, NAME_MAX), startDate: startDay };
    if (repeating) done.everyDays = every;
    else delete done.everyDays;
    onSave(done);
  };

  return (
    <div className="task-form">
      <input
        className="input"
        placeholder="Tên lịch, ví dụ: Thay nước"
        maxLength={NAME_MAX}
        value={name}
        autoFocus
        onChange={(e) => setName(e.target.value)}
      />
      {isNew && (
        <div className="chips">
          {TASK_SUGGESTIONS.map((suggestion) => (
            <button key={suggestion} type="button" className="chip" onClick={() => setName(suggestion)}>
              {suggestion}
            </button>
          ))}
        </div>
      )}
      <div className="seg wide">
        <button type="button" className={repeating ? "" : "on"} aria-pressed={!repeating} onClick={() => setRepeating(false)}>
          Một lần
        </button>
        <button type="button" className={repeating ? "on" : ""} aria-pressed={repeating} onClick={() => setRepeating(true)}>
          Lặp lại
        </button>
      </div>
      <div className="task-row">
        {repeating && (
          <label>
            Mỗi{" "}
            <input
              className="input num"
              type="number"
              min={1}
              max={365}
              value={repeatText}
              onChange={(e) => setRepeatText(e.target.value)}
            />{" "}
            ngày
          </label>
        )}
        <label>
          {repeating ? "Bắt đầu" : "Ngày"}{" "}
          <input className="input" type="date" value={startDay} onChange={(e) => setStartDay(e.target.value)} />
        </label>
      </div>
      {error && <div className="form-err">{error}</div>}
      <div className="qf-actions">
        <button type="button" className="btn ghost" onClick={onCancel}>
          Huỷ
        </button>
        <button type="button" className="btn primary" onClick={save}>
          Lưu
        </button>
      </div>
    </div>
  );
}
