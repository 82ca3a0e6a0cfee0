// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument, CareEvent, CareTask, Pet } from "./document";
import { installFakeShell, removeFakeShell, type ShellHandlers } from "./fakeShell";

const stats = vi.hoisted(() => ({ trackEvent: vi.fn() }));
vi.mock("../stats/stats", () => stats);

const OLD = "2024-01-01T00:00:00.000Z";
/** A change recent enough that loading does not prune it. */
const RECENT = new Date(Date.now() - 86_400_000).toISOString();
const pet = (id: string, extra: Partial<Pet> = {}): Pet => ({ id, name: id, species: "snake", sex: "unknown", createdAt: OLD, updatedAt: OLD, ...extra });
const ev = (id: string, petId: string, extra: Partial<CareEvent> = {}): CareEvent => ({ id, petId, date: "2024-01-01", type: "fed", updatedAt: OLD, ...extra });
const task = (id: string, extra: Partial<CareTask> = {}): CareTask => ({ id, petId: "p1", name: "Tắm", startDate: "2024-01-01", updatedAt: OLD, ...extra });

const BASE: CareDocument = {
  version: 3,
  pets: [pet("p1", { morph: "albino" }), pet("p2")],
  events: [ev("e1", "p1"), ev("e2", "p2")],
  tasks: [task("t1")],
  settings: { selectedPetId: "p2", remindHour: 9, analyticsId: "client", windowPos: { x: 5, y: 6 } },
};

/** Mounts the hook over `stored` in browser storage; with null, over what the test put there. */
async function mount(stored: CareDocument | string | null | undefined = BASE) {
  vi.resetModules();
  if (stored !== undefined && stored !== null) localStorage.setItem("mossfern-data", typeof stored === "string" ? stored : JSON.stringify(stored));
  const { useCareData } = await import("./useCareData");
  const hook = renderHook(() => useCareData());
  await settle();
  expect(hook.result.current.ready).toBe(true);
  return hook;
}

/** Lets the load's promises run; fake timers keep each test's pending saves to itself. */
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

const stored = (): CareDocument => JSON.parse(localStorage.getItem("mossfern-data") ?? "null") as CareDocument;
const keys = (record: object | undefined) => Object.keys(record ?? {});

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  stats.trackEvent.mockReset();
});
afterEach(() => {
  removeFakeShell();
  vi.useRealTimers();
});

describe("records made by the operations", () => {
  type Hook = Awaited<ReturnType<typeof mount>>["result"]["current"];
  const localDay = () => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  };

  it.each<[string, (h: Hook) => void, (d: CareDocument) => object | undefined, string[], unknown[] | undefined]>([
    [
      "addEvent",
      (h) => h.addEvent("p1", "2024-03-05", { type: "fed", text: "chuột", qty: 1 }),
      (d) => d.events[2],
      ["type", "text", "qty", "id", "petId", "date", "updatedAt"],
      ["log_event", { type: "fed", today: false }],
    ],
    [
      "addEvent with an entry that names a day",
      (h) => h.addEvent("p1", "2024-03-05", { type: "note", date: "1999-01-01" } as never),
      (d) => d.events[2],
      ["type", "date", "id", "petId", "updatedAt"],
      ["log_event", { type: "note", today: false }],
    ],
    [
      "addEvents",
      (h) => h.addEvents("p1", [{ date: "2024-03-01", e: { type: "fed", time: "", qty: 1, auto: true } }, { date: "2024-03-02", e: { type: "fed", time: "", qty: 1, auto: true } }]),
      (d) => d.events[3],
      ["type", "time", "qty", "auto", "id", "petId", "date", "updatedAt"],
      ["backfill", { count: 2 }],
    ],
    [
      "savePet of a new pet with a weight",
      (h) => h.savePet({ id: "p3", name: "Mun", species: "cat" }, 120),
      (d) => d.events[2],
      ["petId", "date", "time", "updatedAt", "id", "type", "value"],
      ["pet_added", { species: "cat", custom_photo: false }],
    ],
    [
      "savePet of an edited pet",
      (h) => h.savePet({ ...pet("p2"), avatar: "data:image/jpeg;base64,x", updatedAt: OLD }),
      (d) => d.pets[1],
      ["id", "name", "species", "sex", "createdAt", "updatedAt", "avatar"],
      ["pet_edited", { species: "snake", custom_photo: true }],
    ],
    ["deleteEvent", (h) => h.deleteEvent("e1"), (d) => d.events[0], ["id", "petId", "date", "type", "updatedAt", "deleted"], undefined],
    [
      "updatePet removing a field",
      (h) => h.updatePet("p1", { morph: undefined, remind: true }),
      (d) => d.pets[0],
      ["id", "name", "species", "sex", "createdAt", "updatedAt", "remind"],
      undefined,
    ],
    [
      "saveTask of a new repeating task",
      (h) => h.saveTask({ id: "t2", petId: "p1", name: "Thay nước", everyDays: 3, startDate: "2024-03-01" }),
      (d) => d.tasks[1],
      ["id", "petId", "name", "everyDays", "startDate", "updatedAt"],
      ["schedule_added", { repeat: true }],
    ],
    ["saveTask of an edited task", (h) => h.saveTask({ ...task("t1"), name: "Tắm nắng" }), (d) => d.tasks[0], ["id", "petId", "name", "startDate", "updatedAt"], undefined],
    ["deleteTask", (h) => h.deleteTask("t1"), (d) => d.tasks[0], ["id", "petId", "name", "startDate", "updatedAt", "deleted"], undefined],
    [
      "doneTask",
      (h) => h.doneTask(task("t1"), "2024-03-05"),
      (d) => d.events[2],
      ["id", "petId", "date", "time", "type", "taskId", "text", "updatedAt"],
      ["schedule_done"],
    ],
  ])("%s", async (_, act_, pick, expectedKeys, statsCall) => {
    const { result } = await mount();
    act(() => act_(result.current));
    const record = pick(result.current.raw);
    expect(keys(record)).toEqual(expectedKeys);
    expect((record as { updatedAt: string }).updatedAt > OLD).toBe(true);
    if (statsCall === undefined) expect(stats.trackEvent).not.toHaveBeenCalled();
    else expect(stats.trackEvent).toHaveBeenCalledWith(...statsCall);
  });

  it("savePet appends a new pet with today's weight and selects it", async () => {
    const { result } = await mount();
    act(() => result.current.savePet({ id: "p3", name: "Mun", species: "cat" }, 120, 0));
    const raw = result.current.raw;
    expect(raw.pets.map((p) => p.id)).toEqual(["p1", "p2", "p3"]);
    expect(raw.events.slice(2)).toEqual([
      { petId: "p3", date: localDay(), time: expect.stringMatching(/^\d\d:\d\d$/), updatedAt: raw.pets[2].updatedAt, id: expect.any(String), type: "weight", value: 120 },
    ]);
    expect(raw.settings.selectedPetId).toBe("p3");
  });

  it("doneTask without a day logs today with the task's name", async () => {
    const { result } = await mount();
    act(() => result.current.doneTask(task("t1")));
    expect(result.current.raw.events[2]).toMatchObject({ date: localDay(), type: "task", taskId: "t1", text: "Tắm" });
  });

  it("addEvent for today reports today", async () => {
    const { result } = await mount();
    act(() => result.current.addEvent("p1", localDay(), { type: "poop" }));
    expect(stats.trackEvent).toHaveBeenCalledWith("log_event", { type: "poop", today: true });
  });

  it("settings changes keep the other settings", async () => {
    const { result } = await mount();
    act(() => {
      result.current.selectPet("p1");
      result.current.setRemindHour(20);
    });
    expect(result.current.raw.settings).toEqual({ ...BASE.settings, selectedPetId: "p1", remindHour: 20 });
  });
});

describe("removing pets", () => {
  it("marks the pet and its live events at one instant and moves the selection", async () => {
    const doc: CareDocument = {
      ...BASE,
      events: [ev("a", "p1"), ev("b", "p1"), ev("c", "p1"), ev("d", "p1", { deleted: true, updatedAt: RECENT }), ev("e", "p2")],
    };
    const { result } = await mount(doc);
    act(() => result.current.deletePet("p1"));
    const raw = result.current.raw;
    const at = raw.pets[0].updatedAt;
    expect(raw.pets[0].deleted).toBe(true);
    expect(raw.events.map((e) => [e.id, e.updatedAt === at, e.deleted])).toEqual([
      ["a", true, true],
      ["b", true, true],
      ["c", true, true],
      ["d", false, true],
      ["e", false, undefined],
    ]);
    expect(raw.tasks[0].deleted).toBeUndefined();
    expect(result.current.data.tasks).toEqual([]);
    expect(raw.settings.selectedPetId).toBe("p2");
    expect(stats.trackEvent).toHaveBeenCalledWith("pet_deleted");
  });

  it("drops the selection when no live pet is left", async () => {
    const { result } = await mount({ ...BASE, pets: [pet("p1")] });
    act(() => result.current.deletePet("p1"));
    expect("selectedPetId" in result.current.raw.settings).toBe(false);
    expect(result.current.data.pets).toEqual([]);
  });
});

describe("saving", () => {
  it("saves three changes of one instant in one write, and nothing for an empty fill-in", async () => {
    const { result } = await mount();
    act(() => {
      result.current.selectPet("p1");
      result.current.addEvent("p1", "2024-03-05", { type: "fed" });
      result.current.updatePet("p1", { name: "Mochi" });
    });
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(setItem).toHaveBeenCalledOnce();
    expect(stored()).toEqual(result.current.raw);
    expect(stored().settings.selectedPetId).toBe("p1");
    expect(stored().pets[0].name).toBe("Mochi");
    expect(stored().events).toHaveLength(3);

    stats.trackEvent.mockReset();
    act(() => result.current.addEvents("p1", []));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(setItem).toHaveBeenCalledOnce();
    expect(stats.trackEvent).not.toHaveBeenCalled();
  });

  it("ignores changes made before the load has finished", async () => {
    vi.resetModules();
    localStorage.setItem("mossfern-data", JSON.stringify(BASE));
    const { useCareData } = await import("./useCareData");
    const { result } = renderHook(() => useCareData());
    expect(result.current.ready).toBe(false);
    act(() => {
      result.current.addEvent("p1", "2024-03-05", { type: "fed" });
      result.current.setRemindHour(6);
    });
    await settle();
    expect(result.current.ready).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(result.current.raw.events).toHaveLength(2);
    expect(stored()).toEqual(BASE);
    expect(stats.trackEvent).not.toHaveBeenCalled();
  });

  it("keeps its operations across renders and applies an id that matches nothing as a rewrite", async () => {
    const hook = await mount();
    const before = { ...hook.result.current };
    act(() => hook.result.current.deleteTask("nothing"));
    hook.rerender();
    for (const name of ["update", "selectPet", "addEvent", "savePet", "mergeIn", "replaceAll"] as const) {
      expect(hook.result.current[name]).toBe(before[name]);
    }
    expect(hook.result.current.raw.tasks).toEqual(BASE.tasks);
    expect(hook.result.current.raw).not.toBe(before.raw);
  });
});

describe("loading", () => {
  it("prunes year-old tombstones and shows the notice until it is dismissed", async () => {
    const doc = { ...BASE, pets: [...BASE.pets, pet("gone", { deleted: true, updatedAt: "2000-01-01T00:00:00.000Z" })] };
    installFakeShell({ load_data: () => ({ json: JSON.stringify(doc), recoveredFrom: "a.json", corruptSavedAs: null }) });
    const { result } = await mount(undefined);
    expect(result.current.raw.pets.map((p) => p.id)).toEqual(["p1", "p2"]);
    expect(result.current.notice).toContain("“a.json”");
    act(() => result.current.dismissNotice());
    expect(result.current.notice).toBeUndefined();
  });

  const NEWER = JSON.stringify({ ...BASE, version: 4 });
  it.each<[string, () => () => unknown, unknown, string]>([
    [
      "in the shell, naming the data folder",
      () => {
        const calls = installFakeShell({ load_data: () => ({ json: NEWER, recoveredFrom: null, corruptSavedAs: null }) });
        return () => calls.map((c) => c.name);
      },
      ["load_data"],
      "Không nhập hay khôi phục được: dữ liệu đã lưu không đọc được, nên lần chạy này không ghi gì. File mossfern.json vẫn còn nguyên trong thư mục dữ liệu của ứng dụng (com.nimbrel.mossfern).",
    ],
    [
      "in a plain browser, naming its storage",
      () => {
        localStorage.setItem("mossfern-data", NEWER);
        return () => localStorage.getItem("mossfern-data");
      },
      NEWER,
      "Không nhập hay khôi phục được: dữ liệu đã lưu không đọc được, nên lần chạy này không ghi gì. Dữ liệu đó vẫn còn nguyên trong bộ nhớ của trình duyệt này.",
    ],
  ])("a read-only run refuses an import or restore %s", async (_where, start, untouched, refusal) => {
    const store = start();
    const { result } = await mount(null);
    expect(result.current.notice).toBe("Không đọc được dữ liệu: File được tạo bởi phiên bản Mossfern mới hơn, hãy cập nhật app");
    const incoming = { ...BASE, settings: {} };
    await expect(result.current.mergeIn(incoming)).rejects.toThrow(refusal);
    await expect(result.current.replaceAll(incoming)).rejects.toThrow(refusal);
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(result.current.raw.pets).toEqual([]);
    expect(store()).toEqual(untouched);
  });

  it("holds the normalised, pruned document and shows its live view, also after the first change", async () => {
    const stored = {
      pets: [...BASE.pets, pet("gone", { deleted: true, updatedAt: RECENT }), { id: "bare", name: "Bare" }, { id: 5 }],
      events: [
        ...BASE.events,
        ev("old-tombstone", "p1", { deleted: true, updatedAt: "2000-01-01T00:00:00.000Z" }),
        ev("of-gone", "gone"),
        { id: "no-stamp", petId: "bare", date: "2024-05-06", type: "dance" },
        { id: "no-type", petId: "p1", date: "2024-05-06" },
      ],
      tasks: [task("t-gone", { petId: "gone" }), ...BASE.tasks],
      settings: BASE.settings,
    };
    const { result } = await mount(JSON.stringify(stored));
    const { liveView, pruneTombstones } = await import("./merge");
    const { normalizeCareDocument } = await import("./document");
    const expected = pruneTombstones(normalizeCareDocument(structuredClone(stored)));
    const text = (value: unknown) => JSON.stringify(value, (key, v: unknown) => (key === "createdAt" && v !== OLD ? "now" : v));
    expect(text(result.current.raw)).toBe(text(expected));
    expect(text(result.current.data)).toBe(text(liveView(expected)));
    expect(result.current.data.events.map((e) => e.id)).toEqual(["e1", "e2", "no-stamp"]);
    act(() => result.current.deleteEvent("e2"));
    expect(result.current.data.events.map((e) => e.id)).toEqual(["e1", "no-stamp"]);
    expect(JSON.stringify(result.current.data)).toBe(JSON.stringify(liveView(result.current.raw)));
  });

  it("in a read-only run refuses merges and replacements instead of reporting them done", async () => {
    const { result } = await mount("{");
    expect(result.current.notice).toMatch(/^Không đọc được dữ liệu: /);
    const incoming = { ...BASE, settings: {} };
    const { SAVING_OFF } = await import("./useCareData");
    await expect(result.current.mergeIn(incoming)).rejects.toThrow(SAVING_OFF);
    await expect(result.current.replaceAll(incoming)).rejects.toThrow(SAVING_OFF);
    expect(result.current.raw.pets).toEqual([]);
    expect(stats.trackEvent).not.toHaveBeenCalled();
    act(() => result.current.savePet({ id: "n", name: "n" }));
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(result.current.data.pets).toHaveLength(1);
    expect(localStorage.getItem("mossfern-data")).toBe("{");
  });
});

describe("a load that finished before the layout mounted", () => {
  /** Starts the page's early load, lets it finish, then mounts the hook; `readies` has each render's `ready`. */
  async function mountAfterLoad(text: string) {
    vi.resetModules();
    localStorage.setItem("mossfern-data", text);
    (await import("./persistence")).preloadCareDocument();
    await settle();
    const { useCareData } = await import("./useCareData");
    const readies: boolean[] = [];
    const hook = renderHook(() => {
      const care = useCareData();
      readies.push(care.ready);
      return care;
    });
    await settle();
    return { ...hook, readies };
  }

  it("is shown in the first render, and the changes after it are saved as after any load", async () => {
    const { result, readies } = await mountAfterLoad(JSON.stringify(BASE));
    expect(readies[0]).toBe(true);
    expect(result.current.data.pets.map((p) => p.id)).toEqual(["p1", "p2"]);
    act(() => result.current.deleteEvent("e2"));
    expect(result.current.data.events.map((e) => e.id)).toEqual(["e1"]);
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(stored().events.find((e) => e.id === "e2")?.deleted).toBe(true);
  });

  it("that could not be read starts read-only from its first render", async () => {
    const { result, readies } = await mountAfterLoad("{");
    expect(readies[0]).toBe(true);
    expect(result.current.notice).toMatch(/^Không đọc được dữ liệu: /);
    act(() => result.current.savePet({ id: "n", name: "n" }));
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(localStorage.getItem("mossfern-data")).toBe("{");
  });
});

describe("merging and replacing", () => {
  const incoming: CareDocument = {
    version: 3,
    pets: [pet("p1", { name: "newer", updatedAt: "2025-01-01T00:00:00.000Z" }), pet("p9")],
    events: [ev("e9", "p9")],
    tasks: [],
    settings: { remindHour: 22, selectedPetId: "p9" },
  };

  function shellWith(handlers: ShellHandlers = {}) {
    return installFakeShell({ load_data: () => ({ json: JSON.stringify(BASE), recoveredFrom: null, corruptSavedAs: null }), ...handlers });
  }

  it("merges after writing the pending change and taking a snapshot", async () => {
    const calls = shellWith();
    const { result } = await mount(undefined);
    act(() => result.current.selectPet("p1"));
    await act(() => result.current.mergeIn(incoming));
    expect(calls.map((c) => c.name)).toEqual(["load_data", "save_data", "snapshot_now", "save_data"]);
    expect(calls[2].args).toEqual({ label: "merge" });
    expect(JSON.parse(calls[3].args.json as string)).toEqual(result.current.raw);
    expect(stats.trackEvent).toHaveBeenCalledWith("import_backup", { mode: "merge" });
    const raw = result.current.raw;
    expect(raw.pets.map((p) => p.name)).toEqual(["newer", "p2", "p9"]);
    expect(raw.events.map((e) => e.id)).toEqual(["e1", "e2", "e9"]);
    expect(raw.settings).toEqual({ ...BASE.settings, selectedPetId: "p1" });
  });

  it("replaces the records and keeps this device's settings", async () => {
    const calls = shellWith();
    const { result } = await mount(undefined);
    await act(() => result.current.replaceAll(incoming));
    expect(calls.slice(-2).map((c) => c.name)).toEqual(["snapshot_now", "save_data"]);
    expect(calls.at(-2)).toEqual({ name: "snapshot_now", args: { label: "restore" } });
    expect(JSON.parse(calls.at(-1)?.args.json as string)).toEqual(result.current.raw);
    expect(stats.trackEvent).toHaveBeenCalledWith("restore_backup");
    expect(result.current.raw).toEqual({ ...incoming, settings: BASE.settings });
  });

  it("changes nothing when the snapshot fails", async () => {
    shellWith({
      snapshot_now: () => {
        throw "no space left";
      },
    });
    const { result } = await mount(undefined);
    const before = result.current.raw;
    await expect(result.current.mergeIn(incoming)).rejects.toThrow("no space left");
    expect(result.current.raw).toBe(before);
    expect(stats.trackEvent).not.toHaveBeenCalled();
  });

  it.each([
    ["merge", (h: Awaited<ReturnType<typeof mount>>["result"]["current"]) => h.mergeIn(incoming)],
    ["replacement", (h: Awaited<ReturnType<typeof mount>>["result"]["current"]) => h.replaceAll(incoming)],
  ])("fails a %s whose own save fails, after the snapshot went through", async (_name, run) => {
    let refuse = false;
    shellWith({
      save_data: () => {
        if (refuse) throw "No space left on device";
        return null;
      },
      snapshot_now: () => {
        refuse = true;
        return null;
      },
    });
    const { result } = await mount(undefined);
    const before = result.current.raw;
    await expect(act(() => run(result.current))).rejects.toThrow("No space left on device");
    await settle();
    expect(result.current.raw).toBe(before);
  });

  it("keeps a change made while the merge was being saved, and the merge with it", async () => {
    let answer!: { reject: (e: unknown) => void };
    let merging = false;
    shellWith({
      snapshot_now: () => void (merging = true),
      save_data: () => (merging ? new Promise((_, reject) => (answer = { reject })) : null),
    });
    const { result } = await mount(undefined);
    const merged = result.current.mergeIn(incoming);
    await settle();
    act(() => result.current.selectPet("p2"));
    answer.reject("disk full");
    await expect(act(() => merged)).rejects.toThrow("disk full");
    expect(result.current.raw.pets.map((p) => p.id)).toEqual(["p1", "p2", "p9"]);
    expect(result.current.raw.settings.selectedPetId).toBe("p2");
  });

  it("fails a merge outside the shell when browser storage refuses it", async () => {
    const { result } = await mount();
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    await expect(act(() => result.current.mergeIn(incoming))).rejects.toThrow("quota");
    setItem.mockRestore();
    await settle();
    expect(result.current.raw.pets.map((p) => p.id)).toEqual(["p1", "p2"]);
    await act(() => vi.advanceTimersByTimeAsync(350));
    expect(stored()).toEqual(BASE);
  });

  it("merges outside the shell without a snapshot", async () => {
    const { result } = await mount();
    await act(() => result.current.mergeIn(incoming));
    expect(result.current.raw.pets).toHaveLength(3);
    expect(stats.trackEvent).toHaveBeenCalledWith("import_backup", { mode: "merge" });
  });
});

describe("the live view", () => {
  it("keeps its record lists across a change of the settings alone, and renews them with the records", async () => {
    const hook = await mount();
    const before = hook.result.current.data;
    act(() => hook.result.current.selectPet("p1"));
    const after = hook.result.current.data;
    expect(after.settings.selectedPetId).toBe("p1");
    expect(after.events).toBe(before.events);
    expect(after.pets).toBe(before.pets);
    act(() => hook.result.current.deleteEvent("e1"));
    expect(hook.result.current.data.events).not.toBe(before.events);
    expect(hook.result.current.data.events.map((e) => e.id)).toEqual(["e2"]);
  });
});
