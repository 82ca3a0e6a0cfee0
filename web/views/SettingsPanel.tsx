// The reminder hour and the statistics consent; every change goes to the callbacks given.
import type { ConsentState } from "./consent";

export interface SettingsPanelProps {
  privacy: Pick<ConsentState, "consent" | "setConsent">;
  remindHour: number;
  onRemindHour: (hour: number) => void;
}

const HOURS: readonly number[] = Array.from({ length: 17 }, (_, i) => i + 6);

export function SettingsPanel({ privacy, remindHour, onRemindHour }: SettingsPanelProps) {
  return (
    <>
      <div className="bk-card">
        <h3>Nhắc lịch</h3>
        <label className="switch-row">
          <span className="grow">
            <span>Giờ gửi thông báo mỗi ngày</span>
            <small>Bật nhắc cho từng bé trong mục Hồ sơ → Lịch &amp; nhắc nhở.</small>
          </span>
          <select
            className="input hour"
            aria-label="Giờ nhắc"
            value={remindHour}
            onChange={(e) => onRemindHour(Number(e.target.value))}
          >
            {HOURS.map((hour) => (
              <option key={hour} value={hour}>
                {`${String(hour).padStart(2, "0")}:00`}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div className="bk-card">
        <h3>Quyền riêng tư</h3>
        <label className="switch-row">
          <span className="grow">
            <span>Gửi thống kê ẩn danh và báo lỗi</span>
            <small>Không gửi tên, ảnh hay ghi chú.</small>
          </span>
          <input type="checkbox" checked={privacy.consent} onChange={(e) => privacy.setConsent(e.target.checked)} />
        </label>
      </div>
    </>
  );
}
