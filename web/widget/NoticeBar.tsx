import { CloseIcon } from "../data/icons";

export interface NoticeBarProps {
  text: string;
  onDismiss: () => void;
}

export function NoticeBar({ text, onDismiss }: NoticeBarProps) {
  return (
    <div className="notice" role="alert">
      <span>{text}</span>
      <button type="button" className="icon-btn small" aria-label="Đóng" onClick={onDismiss}>
        <CloseIcon size={14} />
      </button>
    </div>
  );
}
