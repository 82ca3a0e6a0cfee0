import { useId, useState } from "react";
import { openNotificationSettings, setPendingRemind } from "../schedule";
import { InDialogLayer } from "./dialogLayer";
import { useEscapeToClose } from "./escapeKey";
import { useDialogFocus } from "./useDialogFocus";

export const SETTINGS_UNAVAILABLE = "Không mở được phần cài đặt thông báo của hệ thống.";

export interface NotificationPermissionDialogProps {
  petId: string;
  petName: string;
  onClose: () => void;
}

/**
 * Shown when a pet's reminders are switched on without the notification permission. Opening the
 * settings leaves the pet waiting; the reminders hook turns its switch on once the permission is
 * there. When the system's settings cannot be opened the dialog stays and says so.
 */
export function NotificationPermissionDialog({ petId, petName, onClose }: NotificationPermissionDialogProps) {
  const headingId = useId();
  const box = useDialogFocus<HTMLDivElement>({ modal: true });
  const [failed, setFailed] = useState(false);
  useEscapeToClose("dialog", onClose);
  const openSettings = () => {
    setPendingRemind(petId);
    openNotificationSettings().then(onClose, () => setFailed(true));
  };
  return (
    <InDialogLayer>
      <div
        className="modal-backdrop consent-backdrop"
        onMouseDown={(e) => {
          if (e.target === e.currentTarget) onClose();
        }}
      >
        <div ref={box} className="modal consent" role="alertdialog" aria-modal="true" aria-labelledby={headingId} tabIndex={-1}>
          <div className="modal-body">
            <h3 id={headingId}>Thông báo đang tắt</h3>
            <p>
              Để nhận nhắc lịch cho <b>{petName}</b>, hãy bật thông báo cho Mossfern trong cài đặt của máy.
            </p>
            <p className="bk-help">Bật xong quay lại Mossfern, nhắc lịch cho {petName} sẽ tự bật.</p>
            {failed && (
              <p className="form-err" role="alert">
                {SETTINGS_UNAVAILABLE}
              </p>
            )}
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
    </InDialogLayer>
  );
}
