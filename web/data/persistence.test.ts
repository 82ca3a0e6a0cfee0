// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyCareDocument, NEWER_FORMAT, type CareDocument } from "./document";
import { installFakeShell, removeFakeShell, type ShellHandlers } from "./fakeShell";

type Persistence = typeof import("./persistence");

async function freshPersistence(): Promise<Persistence> {
  vi.resetModules();
  return import("./persistence");
}

const docWith = (name: string): CareDocument => ({
  ...emptyCareDocument(),
  pets: [{ id: "p", name, updatedAt: "2024-01-01T00:00:00.000Z" }],
});

function jsonError(text: string): string {
  try {
    JSON.parse(text);
  } catch (e) {
    return (e as Error).message;
  }
  throw new Error("parsed");
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  removeFakeShell();
  vi.useRealTimers();
});

describe("loading in the shell", () => {
  const answer = (json: string, recoveredFrom: string | null, corruptSavedAs: string | null) => () => ({
    json,
    recoveredFrom,
    corruptSavedAs,
  });
  const valid = JSON.stringify({ pets: [{ id: "p", name: "Mochi" }], events: [] });
  const newer = JSON.stringify({ version: 4, pets: [], events: [] });

  it.each([
    ["nothing stored", answer("", null, null), undefined, false, 0],
    ["a stored document", answer(valid, null, null), undefined, false, 1],
    [
      "recovered, damaged file set aside",
      answer(valid, "mossfern.json.bak", "mossfern.corrupt-1.json"),
      "File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “mossfern.json.bak”. File hỏng được giữ lại với tên “mossfern.corrupt-1.json”.",
      false,
      1,
    ],
    [
      "recovered, nothing set aside",
      answer(valid, "2024-03-05.json", null),
      "File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “2024-03-05.json”. File hỏng được giữ lại với tên “?”.",
      false,
      1,
    ],
    [
      "set aside without a usable backup",
      answer("", null, "mossfern.corrupt-1.json"),
      "File dữ liệu bị hỏng và không có bản sao lưu dùng được. File hỏng được giữ lại với tên “mossfern.corrupt-1.json”.",
      false,
      0,
    ],
    ["a newer format", answer(newer, null, null), `Không đọc được dữ liệu: ${NEWER_FORMAT}`, true, 0],
    ["a newer format after a recovery", answer(newer, "a.json", "b.json"), `Không đọc được dữ liệu: ${NEWER_FORMAT}`, true, 0],
    [
      "a refused load",
      () => {
        throw "disk unplugged";
      },
      "Không đọc được dữ liệu: disk unplugged",
      true,
      0,
    ],
    ["an answer without text", () => ({ json: 5 }), "Không đọc được dữ liệu: load_data trả về dữ liệu không đúng dạng", true, 0],
  ])("%s", async (_, loadData, notice, readOnly, pets) => {
    installFakeShell({ load_data: loadData as ShellHandlers[string] });
    const outcome = await (await freshPersistence()).loadCareDocument();
    expect(outcome.notice).toBe(notice);
    expect(outcome.readOnly === true).toBe(readOnly);
    expect(outcome.data.pets).toHaveLength(pets);
    expect(outcome.data.version).toBe(3);
  });
});

describe("loading and saving outside the shell", () => {
  it("starts empty without a notice when storage holds nothing", async () => {
    expect(await (await freshPersistence()).loadCareDocument()).toEqual({ data: emptyCareDocument() });
  });

  it("never overwrites stored text it could not read", async () => {
    vi.useFakeTimers();
    localStorage.setItem("mossfern-data", "{");
    const p = await freshPersistence();
    const outcome = await p.loadCareDocument();
    expect(outcome).toEqual({ data: emptyCareDocument(), notice: `Không đọc được dữ liệu: ${jsonError("{")}`, readOnly: true });
    p.disableSaving();
    for (let i = 0; i < 3; i++) p.scheduleSave(docWith(`n${i}`));
    await vi.advanceTimersByTimeAsync(1000);
    await p.flushSave();
    await p.writeCareDocument(docWith("x"));
    expect(localStorage.getItem("mossfern-data")).toBe("{");
  });

  it("hands over the document without year-old tombstones, with its live view", async () => {
    const old = "2000-01-01T00:00:00.000Z";
    const stored = {
      pets: [{ id: "p", name: "Mochi" }, { id: "gone", name: "Gone", deleted: true, updatedAt: new Date().toISOString() }],
      events: [
        { id: "e1", petId: "p", date: "2024-01-01", type: "fed" },
        { id: "e2", petId: "gone", date: "2024-01-01", type: "fed" },
        { id: "e3", petId: "p", date: "2024-01-01", type: "fed", deleted: true, updatedAt: old },
      ],
    };
    localStorage.setItem("mossfern-data", JSON.stringify(stored));
    const { data, live } = await (await freshPersistence()).loadCareDocument();
    expect(data.events.map((e) => e.id)).toEqual(["e1", "e2"]);
    expect(data.pets.map((p) => p.id)).toEqual(["p", "gone"]);
    expect(live).toEqual({ ...data, pets: [data.pets[0]], events: [data.events[0]], tasks: [] });
  });

  it("writes the compact document under its key", async () => {
    const p = await freshPersistence();
    const d = docWith("Mochi");
    await p.writeCareDocument(d);
    expect(localStorage.getItem("mossfern-data")).toBe(JSON.stringify(d));
    expect(await p.loadCareDocument()).toMatchObject({ data: { pets: [{ name: "Mochi" }] } });
  });
});

describe("timed saves and flushes in the shell", () => {
  const saves = (calls: { name: string; args: Record<string, unknown> }[]) => calls.filter((c) => c.name === "save_data");

  it("writes a burst once, 300 ms after its last change, with the newest document", async () => {
    vi.useFakeTimers();
    const calls = installFakeShell();
    const p = await freshPersistence();
    p.scheduleSave(docWith("one"));
    await vi.advanceTimersByTimeAsync(100);
    p.scheduleSave(docWith("two"));
    await vi.advanceTimersByTimeAsync(100);
    p.scheduleSave(docWith("three"));
    await vi.advanceTimersByTimeAsync(299);
    expect(saves(calls)).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves(calls)).toEqual([
      { name: "save_data", args: { json: JSON.stringify(docWith("three")), today: expect.any(String) } },
    ]);
  });

  it("flushes nothing before the first change, and the newest document again after a timer write", async () => {
    vi.useFakeTimers();
    const calls = installFakeShell();
    const p = await freshPersistence();
    await p.flushSave();
    expect(calls).toHaveLength(0);
    p.scheduleSave(docWith("a"));
    await vi.advanceTimersByTimeAsync(1000);
    await p.flushSave();
    const sent = saves(calls);
    expect(sent).toHaveLength(2);
    expect(sent[1].args.json).toBe(sent[0].args.json);
  });

  it("sends the new local day just after midnight", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2024, 2, 5, 0, 0, 1));
    const calls = installFakeShell();
    await (await freshPersistence()).writeCareDocument(docWith("a"));
    expect(calls[0].args.today).toBe("2024-03-05");
  });

  it("logs a failed timer write and writes the change again at the next flush", async () => {
    vi.useFakeTimers();
    let refuse = true;
    const calls = installFakeShell({
      save_data: () => {
        if (refuse) throw "disk full";
        return null;
      },
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const p = await freshPersistence();
    p.scheduleSave(docWith("a"));
    await vi.advanceTimersByTimeAsync(300);
    expect(logged).toHaveBeenCalledWith("save failed", expect.objectContaining({ message: "disk full" }));
    await expect(p.flushSave()).rejects.toThrow("disk full");
    refuse = false;
    await p.flushSave();
    expect(saves(calls)).toHaveLength(3);
  });

  it("drops a save scheduled before the load finished", async () => {
    vi.useFakeTimers();
    const calls = installFakeShell({ load_data: () => ({ json: "", recoveredFrom: null, corruptSavedAs: null }) });
    const p = await freshPersistence();
    p.scheduleSave(emptyCareDocument());
    await p.loadCareDocument();
    await vi.advanceTimersByTimeAsync(1000);
    await p.flushSave();
    expect(saves(calls)).toHaveLength(0);
  });

  it("answers the shell's flush request before quitting", async () => {
    const calls = installFakeShell();
    const p = await freshPersistence();
    p.scheduleSave(docWith("late"));
    await window.__mossfernFlush?.();
    expect(saves(calls).map((c) => c.args.json)).toEqual([JSON.stringify(docWith("late"))]);
  });
});

describe("loading early", () => {
  it("hands the load started at page start to the first taker only; later takers load afresh", async () => {
    const p = await freshPersistence();
    localStorage.setItem("mossfern-data", JSON.stringify(docWith("Mochi")));
    p.preloadCareDocument();
    p.preloadCareDocument();
    localStorage.setItem("mossfern-data", JSON.stringify(docWith("Bơ")));
    expect((await p.takeCareDocumentLoad()).data.pets[0].name).toBe("Mochi");
    expect((await p.takeCareDocumentLoad()).data.pets[0].name).toBe("Bơ");
  });
});
