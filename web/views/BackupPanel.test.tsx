// @vitest-environment jsdom
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument } from "../data/document";
import type { BackupInfo } from "../data/transfer";
import { doc, event, pet } from "../schedule/testFixtures";
import { setMode } from "../schedule/testShell";
import { BackupPanel, backupLabel } from "./BackupPanel";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

const transfer = vi.hoisted(() => ({
  exportToFile: vi.fn(),
  importFromFile: vi.fn(),
  listBackups: vi.fn(),
  readBackup: vi.fn(),
}));
vi.mock("../data/transfer", () => transfer);
const stats = vi.hoisted(() => ({ trackEvent: vi.fn() }));
vi.mock("../stats/stats", () => stats);

const CURRENT = doc({ pets: [pet()], events: [event("fed", "2026-01-01"), event("poop", "2026-01-02")] });
/** Two live pets (one already here) and four live events, one of them of a removed pet. */
const INCOMING = doc({
  pets: [pet(), pet({ id: "p2", name: "Bơ" }), pet({ id: "p3", deleted: true })],
  events: [
    ...CURRENT.events,
    event("fed", "2026-01-03", { petId: "p2" }),
    event("vet", "2026-01-04", { petId: "p3" }),
    event("note", "2026-01-05", { deleted: true }),
  ],
});
const OTHER = doc({ pets: [pet({ id: "p9" })], events: [] });

const DAILY: BackupInfo = { name: "2026-01-05.json", date: "2026-01-05", modified: 1767600000, pets: 2, events: 14 };
const DAILY2: BackupInfo = { name: "2026-01-04.json", date: "2026-01-04", modified: 1767500000, pets: 2, events: 12 };
const MERGE_SNAP: BackupInfo = { name: "pre-merge-20260105-101500.json", date: null, modified: 1767582900, pets: 1, events: 3 };
const RESTORE_SNAP: BackupInfo = { name: "pre-restore-20260105-101500.json", date: null, modified: 1767582900, pets: 1, events: 3 };

function deferred() {
  let resolve!: () => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.resetAllMocks();
  setMode(flags, "desktop");
  transfer.exportToFile.mockResolvedValue(undefined);
  transfer.importFromFile.mockResolvedValue(undefined);
  transfer.listBackups.mockResolvedValue([DAILY, MERGE_SNAP]);
  transfer.readBackup.mockResolvedValue(OTHER);
});
afterEach(cleanup);

function open(props: { onMerge?: (d: CareDocument) => Promise<void>; onReplace?: (d: CareDocument) => Promise<void> } = {}) {
  const onMerge = vi.fn(props.onMerge ?? (() => Promise.resolve()));
  const onReplace = vi.fn(props.onReplace ?? (() => Promise.resolve()));
  render(<BackupPanel raw={CURRENT} onMerge={onMerge} onReplace={onReplace} />);
  return { onMerge, onReplace, user: userEvent.setup() };
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const maybe = (name: string) => screen.queryByRole("button", { name });
const message = () => document.querySelector(".bk-msg");
const rows = () => [...document.querySelectorAll(".bk-list li")] as HTMLElement[];
const rowOf = (label: string) => rows().find((r) => r.querySelector("b")!.textContent === label)!;

async function chooseFile(user: ReturnType<typeof userEvent.setup>, file: CareDocument = INCOMING) {
  transfer.importFromFile.mockResolvedValueOnce(file);
  await user.click(button("Nhập file…"));
  await screen.findByText(/^File có/);
}

describe("BackupPanel export and import", () => {
  it("exports and names the file; a cancelled save shows nothing and reports nothing", async () => {
    const { user } = open();
    await user.click(button("Xuất file"));
    expect(transfer.exportToFile).toHaveBeenCalledWith(CURRENT);
    expect(message()).toBeNull();
    expect(stats.trackEvent).not.toHaveBeenCalled();

    transfer.exportToFile.mockResolvedValueOnce("/home/an/mossfern-sao-luu-2026-01-05.json");
    await user.click(button("Xuất file"));
    await waitFor(() => expect(message()?.textContent).toBe("Đã xuất file sao lưu: /home/an/mossfern-sao-luu-2026-01-05.json"));
    expect(message()!.className).toBe("bk-msg ok");
    expect(stats.trackEvent.mock.calls).toEqual([["export_backup"]]);
  });

  it("summarises the chosen file, and a cancelled choice drops it", async () => {
    const { user } = open();
    await chooseFile(user);
    const box = document.querySelector(".bk-incoming") as HTMLElement;
    expect(box.querySelector("b")!.textContent).toBe("File có 2 thú cưng, 4 ghi chép.");
    expect(box.querySelector(".bk-help")!.textContent).toBe(
      "Gộp giữ mọi thứ ở cả hai bên (an toàn, nên chọn). Thay thế xoá dữ liệu hiện tại và dùng dữ liệu trong file.",
    );
    expect([...box.querySelectorAll("button")].map((b) => [b.textContent, b.className])).toEqual([
      ["Gộp vào", "btn primary"],
      ["Thay thế", "btn ghost"],
      ["Huỷ", "btn ghost"],
    ]);
    await user.click(button("Nhập file…"));
    await waitFor(() => expect(document.querySelector(".bk-incoming")).toBeNull());
    expect(message()).toBeNull();
  });

  it("shows why a file cannot be read, with nothing shown as incoming", async () => {
    const { user } = open();
    await chooseFile(user);
    transfer.importFromFile.mockRejectedValueOnce(new Error("File không phải JSON hợp lệ"));
    await user.click(button("Nhập file…"));
    await waitFor(() => expect(message()?.textContent).toBe("File không phải JSON hợp lệ"));
    expect(message()!.className).toBe("bk-msg err");
    expect(document.querySelector(".bk-incoming")).toBeNull();
  });
});

describe("BackupPanel merge and replacement", () => {
  it("merges, counts what was added, drops the file and lists the new snapshot", async () => {
    const { user, onMerge } = open();
    await chooseFile(user);
    transfer.listBackups.mockResolvedValueOnce([DAILY, MERGE_SNAP, RESTORE_SNAP]);
    await user.click(button("Gộp vào"));
    expect(onMerge).toHaveBeenCalledWith(INCOMING);
    await waitFor(() =>
      expect(message()?.textContent).toBe("Đã gộp xong: thêm 1 thú cưng, 1 ghi chép. Bản cũ được giữ trong sao lưu tự động."),
    );
    expect(document.querySelector(".bk-incoming")).toBeNull();
    await waitFor(() => expect(rows()).toHaveLength(3));
  });

  it("reports 0 and 0 for a file whose records are all here already", async () => {
    const { user } = open();
    await chooseFile(user, CURRENT);
    await user.click(button("Gộp vào"));
    await waitFor(() => expect(message()?.textContent).toMatch(/^Đã gộp xong: thêm 0 thú cưng, 0 ghi chép\./));
  });

  it("replaces only after the confirmation, which never carries over to another file or past a merge", async () => {
    const { user, onReplace } = open();
    await chooseFile(user);
    await user.click(button("Thay thế"));
    expect(maybe("Thay thế")).toBeNull();
    expect(button("Chắc chắn thay thế?").className).toBe("btn danger");
    expect(onReplace).not.toHaveBeenCalled();

    await user.click(button("Huỷ"));
    expect(document.querySelector(".bk-incoming")).toBeNull();
    await chooseFile(user, OTHER);
    expect(maybe("Chắc chắn thay thế?")).toBeNull();

    await user.click(button("Thay thế"));
    await chooseFile(user, CURRENT);
    expect(maybe("Chắc chắn thay thế?")).toBeNull();

    await user.click(button("Thay thế"));
    await user.click(button("Gộp vào"));
    await waitFor(() => expect(message()?.textContent).toMatch(/^Đã gộp xong/));
    await chooseFile(user);
    expect(maybe("Chắc chắn thay thế?")).toBeNull();

    await user.click(button("Thay thế"));
    await user.click(button("Chắc chắn thay thế?"));
    expect(onReplace).toHaveBeenCalledWith(INCOMING);
    await waitFor(() =>
      expect(message()?.textContent).toBe("Đã khôi phục từ file. Dữ liệu trước đó được giữ trong danh sách bên dưới."),
    );
    expect(document.querySelector(".bk-incoming")).toBeNull();
    expect(transfer.listBackups).toHaveBeenCalledTimes(3);
  });

  it.each([
    ["a merge", "Gộp vào", "onMerge", new Error("refusing to save: not valid Mossfern data"), "refusing to save: not valid Mossfern data"],
    ["a replacement", "Chắc chắn thay thế?", "onReplace", "disk full", "disk full"],
  ] as const)("keeps the file and the confirmation when %s fails", async (_, press, which, failure, text) => {
    const reject = () => Promise.reject(failure);
    const { user } = open(which === "onMerge" ? { onMerge: reject } : { onReplace: reject });
    await chooseFile(user);
    await user.click(button("Thay thế"));
    await user.click(button(press));
    await waitFor(() => expect(message()?.textContent).toBe(text));
    expect(message()!.className).toBe("bk-msg err");
    expect(document.querySelector(".bk-incoming b")!.textContent).toBe("File có 2 thú cưng, 4 ghi chép.");
    expect(button("Chắc chắn thay thế?").disabled).toBe(false);
  });

  it("leaves out the pointer to automatic backups outside the shell", async () => {
    setMode(flags, "browser");
    const { user } = open();
    await chooseFile(user);
    await user.click(button("Gộp vào"));
    await waitFor(() => expect(message()?.textContent).toBe("Đã gộp xong: thêm 1 thú cưng, 1 ghi chép."));
    await chooseFile(user);
    await user.click(button("Thay thế"));
    await user.click(button("Chắc chắn thay thế?"));
    await waitFor(() => expect(message()?.textContent).toBe("Đã khôi phục từ file."));
  });
});

describe("BackupPanel automatic backups", () => {
  it.each([
    [DAILY, "5/1/2026"],
    [MERGE_SNAP, `Trước khi gộp · ${new Date(1767582900 * 1000).toLocaleString("vi-VN")}`],
    [RESTORE_SNAP, `Trước khi khôi phục · ${new Date(1767582900 * 1000).toLocaleString("vi-VN")}`],
    [{ ...RESTORE_SNAP, name: "manual.json" }, `Trước khi khôi phục · ${new Date(1767582900 * 1000).toLocaleString("vi-VN")}`],
  ])("labels %o as %s", (info, label) => {
    expect(backupLabel(info)).toBe(label);
  });

  it("lists the backups with their counts and restores one in two presses", async () => {
    transfer.listBackups.mockResolvedValue([DAILY, DAILY2, MERGE_SNAP]);
    const { user, onReplace } = open();
    await waitFor(() => expect(rows()).toHaveLength(3));
    const card = screen.getByText("Bản sao lưu tự động").closest(".bk-card") as HTMLElement;
    expect(within(card).getByText(/^Tự lưu mỗi ngày/).textContent).toBe("Tự lưu mỗi ngày: giữ 7 ngày gần nhất và 4 tuần trước đó.");
    expect(rowOf("5/1/2026").querySelector("small")!.textContent).toBe("2 thú cưng · 14 ghi chép");

    await user.click(within(rowOf("5/1/2026")).getByRole("button", { name: "Khôi phục" }));
    await user.click(within(rowOf("4/1/2026")).getByRole("button", { name: "Khôi phục" }));
    expect(within(rowOf("5/1/2026")).queryByRole("button", { name: "Khôi phục?" })).toBeNull();
    const confirm = within(rowOf("4/1/2026")).getByRole("button", { name: "Khôi phục?" });
    expect(confirm.className).toBe("btn danger small");
    await user.click(confirm);
    expect(transfer.readBackup).toHaveBeenCalledWith("2026-01-04.json");
    expect(onReplace).toHaveBeenCalledWith(OTHER);
    await waitFor(() =>
      expect(message()?.textContent).toBe("Đã khôi phục bản 4/1/2026. Dữ liệu trước đó được giữ trong danh sách bên dưới."),
    );
    expect(transfer.listBackups).toHaveBeenCalledTimes(2);
    expect(maybe("Khôi phục?")).toBeNull();
  });

  it("arming a row disarms the file, and arming the file disarms the row", async () => {
    const { user } = open();
    await chooseFile(user);
    await user.click(button("Thay thế"));
    await user.click(within(rowOf("5/1/2026")).getByRole("button", { name: "Khôi phục" }));
    expect(maybe("Chắc chắn thay thế?")).toBeNull();
    expect(maybe("Khôi phục?")).not.toBeNull();
    await user.click(button("Thay thế"));
    expect(maybe("Khôi phục?")).toBeNull();
  });

  it("keeps a row armed when its backup cannot be read", async () => {
    transfer.readBackup.mockRejectedValueOnce(new Error("backup is damaged"));
    const { user, onReplace } = open();
    await waitFor(() => expect(rows()).toHaveLength(2));
    await user.click(within(rowOf("5/1/2026")).getByRole("button", { name: "Khôi phục" }));
    await user.click(button("Khôi phục?"));
    await waitFor(() => expect(message()?.textContent).toBe("backup is damaged"));
    expect(onReplace).not.toHaveBeenCalled();
    expect(button("Khôi phục?").disabled).toBe(false);
  });

  it.each([
    ["an empty list", () => Promise.resolve([])],
    ["a failed listing", () => Promise.reject(new Error("no folder"))],
  ])("shows %s as no backups, without a message", async (_, answer) => {
    transfer.listBackups.mockImplementation(answer);
    open();
    await screen.findByText("Chưa có bản nào.");
    expect(message()).toBeNull();
  });

  it("is not shown outside the shell", async () => {
    setMode(flags, "browser");
    open();
    await waitFor(() => expect(transfer.listBackups).toHaveBeenCalled());
    expect(screen.queryByText("Bản sao lưu tự động")).toBeNull();
    expect(document.querySelectorAll(".bk-card")).toHaveLength(1);
  });

  it("speaks of the phone in the phone layout", async () => {
    setMode(flags, "phone");
    open();
    expect(
      screen.getByText("Lưu một file .json vào điện thoại hoặc Google Drive. Dùng để chuyển dữ liệu sang máy tính hoặc máy mới."),
    ).toBeTruthy();
    expect(
      screen.getByText("Tự lưu mỗi ngày: giữ 7 ngày gần nhất và 4 tuần trước đó. Android còn tự sao lưu lên Google nếu máy bật Sao lưu."),
    ).toBeTruthy();
    await waitFor(() => expect(rows()).toHaveLength(2));
    cleanup();
    setMode(flags, "desktop");
    open();
    expect(screen.getByText("Lưu một file .json ra máy. Dùng để chuyển dữ liệu sang điện thoại hoặc máy khác.")).toBeTruthy();
  });
});

describe("BackupPanel while busy", () => {
  it("disables exactly the five buttons that start an action", async () => {
    const merging = deferred();
    const { user } = open({ onMerge: () => merging.promise });
    await waitFor(() => expect(rows()).toHaveLength(2));
    await chooseFile(user);
    await user.click(button("Thay thế"));
    await user.click(button("Gộp vào"));
    const states = () =>
      Object.fromEntries([...document.querySelectorAll(".backup button")].map((b) => [b.textContent, (b as HTMLButtonElement).disabled]));
    expect(states()).toEqual({
      " Xuất file": true,
      " Nhập file…": true,
      "Gộp vào": true,
      "Chắc chắn thay thế?": true,
      "Huỷ": false,
      "Khôi phục": false,
    });
    await user.click(within(rowOf("5/1/2026")).getByRole("button", { name: "Khôi phục" }));
    expect(states()).toMatchObject({ "Thay thế": false, "Khôi phục?": true });
    merging.resolve();
    await waitFor(() => expect(button("Xuất file").disabled).toBe(false));
  });
});
