import { PawLogo } from "../data/PawLogo";

export interface WelcomeBlockProps {
  onAdd: () => void;
}

/** What the main area shows before the first pet exists. */
export function WelcomeBlock({ onAdd }: WelcomeBlockProps) {
  return (
    <div className="welcome">
      <PawLogo size={40} />
      <p>Thêm thú cưng đầu tiên để bắt đầu ghi lịch ăn, vệ sinh, lột da…</p>
      <button type="button" className="btn primary" onClick={onAdd}>
        Thêm thú cưng
      </button>
    </div>
  );
}
