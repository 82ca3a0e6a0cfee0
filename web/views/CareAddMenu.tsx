import type { CareItem } from "../data/document";
import { CloseIcon, PlusIcon } from "../data/icons";
import { CARE_LABELS } from "./careLabels";

export interface CareAddMenuProps {
  /** The care items switched off, in the panel's order. */
  off: readonly CareItem[];
  onAddItem: (item: CareItem) => void;
  onNewTask: () => void;
  onClose: () => void;
}

export function CareAddMenu({ off, onAddItem, onNewTask, onClose }: CareAddMenuProps) {
  return (
    <div className="add-menu">
      {off.map((item) => (
        <button key={item} type="button" className="chip" onClick={() => onAddItem(item)}>
          <PlusIcon size={12} /> {CARE_LABELS[item]}
        </button>
      ))}
      <button type="button" className="chip strong" onClick={onNewTask}>
        <PlusIcon size={12} /> Lịch riêng…
      </button>
      <button type="button" className="icon-btn small" aria-label="Đóng" onClick={onClose}>
        <CloseIcon size={13} />
      </button>
    </div>
  );
}
