// The statistics question, asked once. Only its two buttons close it.
import { useEscapeToClose } from "./escapeKey";
import { useDialogFocus } from "./useDialogFocus";

export interface ConsentDialogProps {
  onAnswer: (answer: boolean) => void;
}

export function ConsentDialog({ onAnswer }: ConsentDialogProps) {
  const box = useDialogFocus<HTMLDivElement>({ modal: true });
  // It takes the Escape key, so that nothing under it closes, and stays open.
  useEscapeToClose("dialog");
  return (
    <div className="modal-backdrop consent-backdrop">
      <div className="modal consent" role="dialog" aria-modal="true" aria-label="Thống kê ẩn danh" tabIndex={-1} ref={box}>
        <div className="modal-body">
          <h3>Giúp Mossfern tốt hơn?</h3>
          <p>
            Cho phép gửi <b>thống kê sử dụng ẩn danh</b> và <b>báo lỗi</b> (ví dụ: tính năng nào được dùng, app có bị
            lỗi không).
          </p>
          <p className="bk-help">
            Không bao giờ gửi tên thú cưng, ảnh, ghi chú hay bất kỳ thứ gì bạn nhập. Đổi lại lựa chọn này bất cứ lúc nào
            trong phần Cài đặt.
          </p>
        </div>
        <div className="modal-foot">
          <span className="grow" />
          <button type="button" className="btn ghost" onClick={() => onAnswer(false)}>
            Không
          </button>
          <button type="button" className="btn primary" onClick={() => onAnswer(true)}>
            Đồng ý
          </button>
        </div>
      </div>
    </div>
  );
}
