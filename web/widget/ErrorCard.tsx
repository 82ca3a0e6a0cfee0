// What the widget shows instead of itself after a render error: the window is transparent,
// frameless and always on top, so an empty page would be an invisible pane that still takes clicks.
import { useState } from "react";
import { errorText } from "../data/errorText";
import { PawLogo } from "../data/PawLogo";
import { desktopShell } from "../data/runMode";
import { hideToTray, quitApp, SaveFailedError } from "./windowControl";
import { saveFailureText } from "./saveFailure";

export interface ErrorCardProps {
  error: unknown;
  /** Starts the page afresh; the stored data is read again as it is on disk. */
  onReload?: () => void;
}

export function ErrorCard({ error, onReload = () => location.reload() }: ErrorCardProps) {
  const [actionError, setActionError] = useState<string | undefined>(undefined);

  const run = (action: () => Promise<void>) => () => {
    setActionError(undefined);
    action().catch((failure: unknown) => {
      if (failure instanceof SaveFailedError) setActionError(saveFailureText(failure));
      else setActionError(errorText(failure));
    });
  };

  return (
    <div className="widget error-widget">
      <div className="error-card" role="alert">
        <PawLogo size={36} />
        <p className="error-title">Mossfern gặp lỗi và cần mở lại.</p>
        <p className="error-detail">{errorText(error)}</p>
        <div className="error-actions">
          <button type="button" className="btn primary" onClick={onReload}>
            Tải lại
          </button>
          {desktopShell && (
            <>
              <button type="button" className="btn ghost" onClick={run(hideToTray)}>
                Thu nhỏ xuống khay hệ thống
              </button>
              <button type="button" className="btn ghost" onClick={run(quitApp)}>
                Thoát
              </button>
            </>
          )}
        </div>
        {actionError !== undefined && <p className="error-detail">{actionError}</p>}
      </div>
    </div>
  );
}
