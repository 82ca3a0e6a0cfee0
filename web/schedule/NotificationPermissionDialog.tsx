import { useId } from "react";
import { useDialogFocus } from "../views/useDialogFocus";
import { openNotificationSettings, setPendingRemind } from "./delivery";

export interface NotificationPermissionDialogProps {
  petId: string;
  petName: string;
  onClose: () => void;
}

/**
 * Shown when a pet's reminders are switched on without the notification permission. Opening the
 * settings leaves the pet waiting; the reminders hook turns its switch on once the permission is
 * there.
 */
export function NotificationPermissionDialog({ petId, petName, onClose }: NotificationPermissionDialogProps) {
  const headingId = useId();
  const box = useDialogFocus<HTMLDivElement>();
  const openSettings = () => {
    setPendingRemind(petId);
    onClose();
    openNotificationSettings().catch(() => undefined);
  };
  return (
    <div
      className="modal-backdrop consent-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div ref={box} className="modal consent" role="alertdialog" aria-labelledby={headingId} tabIndex={-1}>
        <div className="modal-body">
          <h3 id={headingId}>Thông báo đang tắt</h3>
          <p>
            Để nhận nhắc lịch cho <b>{petName}</b>, hãy bật thông báo cho Mossfern trong cài đặt của máy.
          </p>
          <p className="bk-help">Bật xong quay lại Mossfern, nhắc lịch cho {petName} sẽ tự bật.</p>
        </div>
        <div className="modal-foot">
          <span className="grow" />
          <button type="button" className="btn ghost" onClick={onClose}>
            Để sau
          </button>
          <button type="button" className="btn primary" onClick={openSettings}>
            Mở cài đặt
          </button>
        </div>
      </div>
    </div>
  );
}
