// The widget's own title bar: the window has no frame, so the bar drags it and carries its buttons.
import type { MouseEvent } from "react";
import { CloseIcon, GearIcon, MinusIcon, PinIcon } from "../data/icons";
import { PawLogo } from "../data/PawLogo";

export interface TitleBarProps {
  onTop: boolean;
  onOpenBackup: () => void;
  onTogglePin: () => void;
  onHide: () => void;
  onQuit: () => void;
  onDrag: () => void;
}

/** A press drags the window only on the bar itself, the brand or the filler, never on a button. */
function startsDrag(event: MouseEvent<HTMLElement>): boolean {
  if (event.button !== 0) return false;
  if (event.target === event.currentTarget) return true;
  const target = event.target as Element;
  return target.closest(".brand, .drag-fill") !== null;
}

export function TitleBar({ onTop, onOpenBackup, onTogglePin, onHide, onQuit, onDrag }: TitleBarProps) {
  // One handler on the bar, so a press that lands on the brand is not counted twice.
  const onMouseDown = (event: MouseEvent<HTMLElement>) => {
    if (startsDrag(event)) onDrag();
  };
  return (
    <header className="titlebar" onMouseDown={onMouseDown}>
      <div className="brand">
        <PawLogo size={22} /> Mossfern
      </div>
      <div className="drag-fill" />
      <button type="button" className="icon-btn" title="Sao lưu & khôi phục" onClick={onOpenBackup}>
        <GearIcon size={17} />
      </button>
      <button
        type="button"
        className={onTop ? "icon-btn active" : "icon-btn"}
        title={onTop ? "Đang luôn nằm trên, bấm để bỏ ghim" : "Ghim luôn nằm trên"}
        aria-pressed={onTop}
        onClick={onTogglePin}
      >
        <PinIcon size={17} />
      </button>
      <button type="button" className="icon-btn" title="Thu nhỏ xuống khay hệ thống" onClick={onHide}>
        <MinusIcon size={17} />
      </button>
      <button type="button" className="icon-btn" title="Thoát" onClick={onQuit}>
        <CloseIcon size={17} />
      </button>
    </header>
  );
}
