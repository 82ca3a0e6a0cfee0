// The backup-and-settings dialog of the widget: the backup panel, then the settings below it.
import type { MouseEvent, ReactNode } from "react";
import { CloseIcon } from "../data/icons";
import { useEscapeToClose } from "../views/escapeKey";
import { useDialogFocus } from "../views/useDialogFocus";

export interface BackupDialogProps {
  /** The backup panel. */
  backup: ReactNode;
  /** The settings panel; it renders its cards without a wrapper of its own. */
  settings: ReactNode;
  onClose: () => void;
}

export function BackupDialog({ backup, settings, onClose }: BackupDialogProps) {
  const box = useDialogFocus<HTMLDivElement>({ modal: true });
  useEscapeToClose("dialog", onClose);
  const onBackdrop = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) onClose();
  };
  return (
    <div className="modal-backdrop" onMouseDown={onBackdrop}>
      <div className="modal" role="dialog" aria-modal="true" aria-label="Sao lưu và khôi phục" ref={box} tabIndex={-1}>
        <div className="modal-head">
          <span>Sao lưu & khôi phục</span>
          <button type="button" className="icon-btn" aria-label="Đóng" onClick={onClose}>
            <CloseIcon size={16} />
          </button>
        </div>
        <div className="modal-body">
          {backup}
          <div className="backup settings-block">{settings}</div>
        </div>
      </div>
    </div>
  );
}
