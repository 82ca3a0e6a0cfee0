// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useCallback, useRef, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument, LocalSettings } from "../data/document";

const stats = vi.hoisted(() => ({
  initStats: vi.fn(),
  installErrorHandlers: vi.fn(),
  setStatsConsent: vi.fn(),
  trackEvent: vi.fn(),
}));
vi.mock("../stats/stats", () => stats);

// The hook's once-per-page-load flags live in its module: each test gets a fresh page load.
let modules: {
  useConsent: typeof import("./consent").useConsent;
  ConsentDialog: typeof import("./ConsentDialog").ConsentDialog;
  SettingsPanel: typeof import("./SettingsPanel").SettingsPanel;
};
beforeEach(async () => {
  vi.resetModules();
  for (const fn of Object.values(stats)) fn.mockReset();
  modules = {
    useConsent: (await import("./consent")).useConsent,
    ConsentDialog: (await import("./ConsentDialog")).ConsentDialog,
    SettingsPanel: (await import("./SettingsPanel")).SettingsPanel,
  };
});
afterEach(cleanup);

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** A page root holding its document the way the document hook does. */
function Root({ settings, ready, saved }: { settings: LocalSettings; ready: boolean; saved: CareDocument[] }) {
  const { useConsent, ConsentDialog, SettingsPanel } = modules;
  const [doc, setDoc] = useState<CareDocument>(() => ({ version: 3, pets: [], events: [], tasks: [], settings }));
  const newest = useRef(doc);
  const update = useCallback(
    (change: (d: CareDocument) => CareDocument) => {
      newest.current = change(newest.current);
      saved.push(newest.current);
      setDoc(newest.current);
    },
    [saved],
  );
  const privacy = useConsent(doc, ready, update);
  return (
    <>
      <SettingsPanel privacy={privacy} remindHour={8} onRemindHour={() => undefined} />
      {ready && !privacy.consentAsked && <ConsentDialog onAnswer={privacy.setConsent} />}
    </>
  );
}

function start(settings: LocalSettings = {}, ready = true) {
  const saved: CareDocument[] = [];
  const view = render(<Root settings={settings} ready={ready} saved={saved} />);
  const last = () => saved[saved.length - 1]?.settings;
  return { saved, last, view, user: userEvent.setup() };
}

const privacySwitch = () => screen.getByRole("checkbox", { name: /Gửi thống kê ẩn danh và báo lỗi/ }) as HTMLInputElement;

describe("consent question", () => {
  it("asks with its own words once the document is ready", () => {
    start();
    const dialog = screen.getByRole("dialog", { name: "Thống kê ẩn danh" });
    expect(document.activeElement).toBe(dialog);
    expect(within(dialog).getByRole("heading").textContent).toBe("Giúp Mossfern tốt hơn?");
    const [ask, help] = dialog.querySelectorAll("p");
    expect(ask.textContent).toBe(
      "Cho phép gửi thống kê sử dụng ẩn danh và báo lỗi (ví dụ: tính năng nào được dùng, app có bị lỗi không).",
    );
    expect([...ask.querySelectorAll("b")].map((b) => b.textContent)).toEqual(["thống kê sử dụng ẩn danh", "báo lỗi"]);
    expect(help.className).toBe("bk-help");
    expect(help.textContent).toBe(
      "Không bao giờ gửi tên thú cưng, ảnh, ghi chú hay bất kỳ thứ gì bạn nhập. Đổi lại lựa chọn này bất cứ lúc nào trong phần Cài đặt.",
    );
    expect([...dialog.querySelectorAll(".modal-foot button")].map((b) => [b.className, b.textContent])).toEqual([
      ["btn ghost", "Không"],
      ["btn primary", "Đồng ý"],
    ]);
    expect(privacySwitch().checked).toBe(false);
    expect(stats.setStatsConsent).not.toHaveBeenCalled();
  });

  it("stays open on Escape and on clicks beside it", async () => {
    const { view, user, saved } = start();
    await user.keyboard("{Escape}");
    const backdrop = view.container.querySelector(".consent-backdrop")!;
    fireEvent.mouseDown(backdrop);
    await user.click(backdrop as HTMLElement);
    expect(screen.getByRole("dialog", { name: "Thống kê ẩn danh" })).toBeTruthy();
    expect(saved).toEqual([]);
  });

  it("“Không” stores a no with a new client id and is not asked again", async () => {
    const { last, user } = start({ selectedPetId: "p1", remindHour: 21 });
    await user.click(screen.getByRole("button", { name: "Không" }));
    expect(last()).toEqual({ selectedPetId: "p1", remindHour: 21, analyticsConsent: false, analyticsId: expect.stringMatching(UUID) });
    expect(stats.setStatsConsent).toHaveBeenCalledWith(false, last()?.analyticsId);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(privacySwitch().checked).toBe(false);
  });

  it("“Đồng ý” stores a yes and reports the opt-in under the new id", async () => {
    const { last, user } = start();
    await user.click(screen.getByRole("button", { name: "Đồng ý" }));
    expect(last()).toEqual({ analyticsConsent: true, analyticsId: expect.stringMatching(UUID) });
    expect(stats.setStatsConsent).toHaveBeenCalledExactlyOnceWith(true, last()?.analyticsId);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(privacySwitch().checked).toBe(true);
  });

  it("is not shown once answered, either way", () => {
    start({ analyticsConsent: false, analyticsId: "id-1" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("privacy switch", () => {
  it("moves between no and yes, keeping one client id", async () => {
    const { last, saved, user } = start({ analyticsConsent: false, analyticsId: "id-1" });
    await user.click(privacySwitch());
    expect(last()).toEqual({ analyticsConsent: true, analyticsId: "id-1" });
    await user.click(screen.getByText("Gửi thống kê ẩn danh và báo lỗi"));
    expect(last()).toEqual({ analyticsConsent: false, analyticsId: "id-1" });
    expect(privacySwitch().checked).toBe(false);
    await user.click(privacySwitch());
    expect(saved).toHaveLength(3);
    expect(stats.setStatsConsent.mock.calls).toEqual([
      [true, "id-1"],
      [false, "id-1"],
      [true, "id-1"],
    ]);
  });

  it("gives two answers in a row, before the page renders again, one client id", () => {
    let doc: CareDocument = { version: 3, pets: [], events: [], tasks: [], settings: {} };
    const update = (change: (d: CareDocument) => CareDocument) => void (doc = change(doc));
    const { result } = renderHook(() => modules.useConsent({ settings: {} }, true, update));
    act(() => {
      result.current.setConsent(false);
      result.current.setConsent(true);
    });
    const [[, first], [, second]] = stats.setStatsConsent.mock.calls;
    expect(first).toMatch(UUID);
    expect(second).toBe(first);
    expect(doc.settings).toEqual({ analyticsConsent: true, analyticsId: first });
  });

  it("ticked before the question was answered stores a yes, as “Đồng ý” does", async () => {
    const { last, user } = start();
    await user.click(privacySwitch());
    expect(last()).toEqual({ analyticsConsent: true, analyticsId: expect.stringMatching(UUID) });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("statistics start", () => {
  it("starts the client with the stored answer once the document is ready, once per page load", () => {
    const first = start({ analyticsConsent: true, analyticsId: "id-1" }, false);
    expect(stats.initStats).not.toHaveBeenCalled();
    first.view.rerender(<Root settings={{}} ready={true} saved={first.saved} />);
    expect(stats.initStats).toHaveBeenCalledExactlyOnceWith({ consent: true, clientId: "id-1" });
    expect(stats.installErrorHandlers).toHaveBeenCalledTimes(1);
    first.view.unmount();
    start({ analyticsConsent: false });
    expect(stats.initStats).toHaveBeenCalledTimes(1);
    expect(stats.installErrorHandlers).toHaveBeenCalledTimes(1);
  });

  it("starts the client without consent while the question is open", () => {
    start();
    expect(stats.initStats).toHaveBeenCalledExactlyOnceWith({ consent: undefined, clientId: undefined });
    expect(stats.installErrorHandlers).toHaveBeenCalledTimes(1);
  });
});
