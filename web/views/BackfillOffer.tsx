// The day panel's offer to fill in the meals that the feeding cycle says were missed.
import { formatDayShort } from "../data/days";
import type { DayString } from "../data/document";

export interface BackfillOfferProps {
  /** The offered days, ascending, never empty. */
  days: readonly DayString[];
  petName: string;
  onAccept: (days: DayString[]) => void;
  onDismiss: () => void;
}

export function BackfillOffer({ days, petName, onAccept, onDismiss }: BackfillOfferProps) {
  return (
    <div className="backfill" role="group" aria-label="Tự điền bữa ăn">
      <b>
        Tự điền {days.length} bữa ăn từ {formatDayShort(days[0])} đến {formatDayShort(days[days.length - 1])}?
      </b>
      <p>Theo chu kỳ ăn của {petName}. Ngày nào thực tế không cho ăn, bạn mở ngày đó và xoá đi.</p>
      <div className="qf-actions">
        <button type="button" className="btn ghost" onClick={onDismiss}>
          Bỏ qua
        </button>
        <button type="button" className="btn primary" onClick={() => onAccept([...days])}>
          Tự điền
        </button>
      </div>
    </div>
  );
}
