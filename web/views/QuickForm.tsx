// The day panel's short form for a meal, a measurement, a vet visit or a note.
import { useState, type KeyboardEvent } from "react";
import { currentTime } from "../data/days";
import { EVENT_TYPES } from "../data/eventTypes";
import type { EventEntry } from "../data/operations";
import { quickEntry, type QuickFormType } from "./quickEntry";

export type { QuickFormType } from "./quickEntry";

export interface QuickFormProps {
  type: QuickFormType;
  /** What the text field starts with: the pet's usual food for a meal. */
  initialText: string;
  onSave: (entry: EventEntry) => void;
  onCancel: () => void;
}

const TEXT_HINTS: Partial<Record<QuickFormType, string>> = {
  vet: "Khám gì, ở đâu…",
  note: "Ghi chú…",
};

export function QuickForm({ type, initialText, onSave, onCancel }: QuickFormProps) {
  const [text, setText] = useState(initialText);
  const [measure, setMeasure] = useState("");
  const [qty, setQty] = useState("1");
  const { Icon, color, label } = EVENT_TYPES[type];

  const save = () => {
    // The time is that of saving, whatever day the panel shows.
    const entry = quickEntry(type, { text, measure, qty }, currentTime());
    if (entry) onSave(entry);
  };
  const saveOnEnter = (e: KeyboardEvent<HTMLInputElement>) => {
    // An Enter that ends a composition (Vietnamese input methods) only confirms the word.
    if (e.key === "Enter" && !e.nativeEvent.isComposing) save();
  };

  return (
    <div className="quick-form">
      <div className="qf-title">
        <Icon size={16} color={color} /> {label}
      </div>
      {type === "fed" && (
        <div className="qf-row">
          <input
            className="input grow"
            placeholder="Thức ăn (vd: chuột đông lạnh)"
            autoFocus
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
          <input
            className="input qty"
            type="number"
            min={1}
            title="Số lượng"
            aria-label="Số lượng"
            value={qty}
            onChange={(e) => setQty(e.target.value)}
          />
        </div>
      )}
      {(type === "weight" || type === "length") && (
        <div className="qf-row">
          <input
            className="input grow"
            inputMode="decimal"
            placeholder={type === "weight" ? "Cân nặng (gram)" : "Chiều dài (cm)"}
            autoFocus
            value={measure}
            onChange={(e) => setMeasure(e.target.value)}
            onKeyDown={saveOnEnter}
          />
          <span className="unit">{type === "weight" ? "g" : "cm"}</span>
        </div>
      )}
      {(type === "vet" || type === "note") && (
        <div className="qf-row">
          <input
            className="input grow"
            placeholder={TEXT_HINTS[type]}
            autoFocus
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={saveOnEnter}
          />
        </div>
      )}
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
