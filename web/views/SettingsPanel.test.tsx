// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SettingsPanel } from "./SettingsPanel";

afterEach(cleanup);

function show(remindHour = 8, consent = false) {
  const onRemindHour = vi.fn();
  const setConsent = vi.fn();
  const view = render(<SettingsPanel privacy={{ consent, setConsent }} remindHour={remindHour} onRemindHour={onRemindHour} />);
  return { onRemindHour, setConsent, view, user: userEvent.setup() };
}

const hourList = () => screen.getByRole("combobox", { name: "Giờ nhắc" }) as HTMLSelectElement;

describe("SettingsPanel", () => {
  it("renders its two cards, reminders first", () => {
    const { view } = show();
    const cards = [...view.container.children];
    expect(cards.map((c) => [c.className, c.querySelector("h3")?.textContent])).toEqual([
      ["bk-card", "Nhắc lịch"],
      ["bk-card", "Quyền riêng tư"],
    ]);
    expect(cards[0].querySelector(".switch-row small")?.textContent).toBe(
      "Bật nhắc cho từng bé trong mục Hồ sơ → Lịch & nhắc nhở.",
    );
    expect(cards[1].querySelector(".switch-row small")?.textContent).toBe("Không gửi tên, ảnh hay ghi chú.");
  });

  it("offers the 17 whole hours from 06:00 to 22:00, the given one chosen", () => {
    show();
    const options = [...hourList().options];
    expect(options.map((o) => o.textContent)).toEqual(
      Array.from({ length: 17 }, (_, i) => `${String(i + 6).padStart(2, "0")}:00`),
    );
    expect(options.map((o) => o.value)).toEqual(Array.from({ length: 17 }, (_, i) => String(i + 6)));
    expect(hourList().value).toBe("8");
    expect(options.find((o) => o.selected)?.textContent).toBe("08:00");
    expect(hourList().className).toBe("input hour");
  });

  it("hands a newly chosen hour on as a number", async () => {
    const { onRemindHour, user } = show();
    await user.selectOptions(hourList(), "21:00");
    expect(onRemindHour).toHaveBeenCalledExactlyOnceWith(21);
  });

  it.each([
    [false, true],
    [true, false],
  ])("with consent %s, a press on the privacy row's text asks for %s", async (consent, next) => {
    const { setConsent, user } = show(8, consent);
    const box = screen.getByRole("checkbox", { name: /Gửi thống kê ẩn danh và báo lỗi/ }) as HTMLInputElement;
    expect(box.checked).toBe(consent);
    await user.click(screen.getByText("Gửi thống kê ẩn danh và báo lỗi"));
    expect(setConsent).toHaveBeenCalledExactlyOnceWith(next);
  });
});
