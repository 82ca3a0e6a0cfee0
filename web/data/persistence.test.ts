// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyCareDocument, NEWER_FORMAT, type CareDocument } from "./document";
import { installFakeShell, removeFakeShell, type ShellHandlers } from "./fakeShell";
import { MAX_NESTING, TOO_DEEP } from "./nesting";
import { nestedDocumentText } from "./nestingFixture";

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
  const tooDeep = nestedDocumentText(MAX_NESTING + 1);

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
    ["nested as deep as the page can write", answer(nestedDocumentText(MAX_NESTING), null, null), undefined, false, 1],
    ["nested deeper than the page can write", answer(tooDeep, null, null), `Không đọc được dữ liệu: ${TOO_DEEP}`, true, 0],
    ["nested 200,000 deep", answer(nestedDocumentText(200_000), null, null), `Không đọc được dữ liệu: ${TOO_DEEP}`, true, 0],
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

describe("the save-failure line", () => {
  async function withLine() {
    const p = await freshPersistence();
    const status = await import("./saveStatus");
    const line = renderHook(() => status.useSaveFailure());
    return { p, line: () => line.result.current };
  }

  it("shows the failure's text from the first failed write until a write goes through", async () => {
    vi.useFakeTimers();
    let refuse: string | undefined = "No space left on device";
    installFakeShell({
      save_data: () => {
        if (refuse) throw refuse;
        return null;
      },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { p, line } = await withLine();
    expect(line()).toBeUndefined();
    p.scheduleSave(docWith("a"));
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(line()).toBe("Chưa lưu được dữ liệu: No space left on device");
    refuse = "Read-only file system";
    await act(() => expect(p.flushSave()).rejects.toThrow());
    expect(line()).toBe("Chưa lưu được dữ liệu: Read-only file system");
    refuse = undefined;
    p.scheduleSave(docWith("b"));
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(line()).toBeUndefined();
  });

  it("shows a document that cannot be turned into text, and a full browser storage", async () => {
    const { p, line } = await withLine();
    const deep = docWith("a") as unknown as { pets: Record<string, unknown>[] };
    let lists: unknown = [];
    for (let i = 0; i < 200_000; i++) lists = [lists];
    deep.pets[0].extra = lists;
    await act(() => expect(p.writeCareDocument(deep as unknown as CareDocument)).rejects.toThrow(RangeError));
    expect(line()).toMatch(/^Chưa lưu được dữ liệu: ./);
    await act(() => p.writeCareDocument(docWith("b")));
    expect(line()).toBeUndefined();
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    });
    await act(() => expect(p.writeCareDocument(docWith("c"))).rejects.toThrow());
    setItem.mockRestore();
    expect(line()).toBe("Chưa lưu được dữ liệu: The quota has been exceeded.");
  });

  it("goes by the newest write: an older one that ends later neither clears nor raises it", async () => {
    const answers: { resolve: () => void; reject: (e: unknown) => void }[] = [];
    installFakeShell({ save_data: () => new Promise<void>((resolve, reject) => answers.push({ resolve, reject })) });
    const { p, line } = await withLine();
    const older = p.writeCareDocument(docWith("old")).catch(() => undefined);
    const newer = p.writeCareDocument(docWith("new")).catch(() => undefined);
    await act(async () => {
      answers[1].reject("disk full");
      await newer;
      answers[0].resolve();
      await older;
    });
    expect(line()).toBe("Chưa lưu được dữ liệu: disk full");

    const olderFails = p.writeCareDocument(docWith("old")).catch(() => undefined);
    const newerSucceeds = p.writeCareDocument(docWith("new")).catch(() => undefined);
    await act(async () => {
      answers[3].resolve();
      await newerSucceeds;
      answers[2].reject("disk full");
      await olderFails;
    });
    expect(line()).toBeUndefined();
  });

  it("stays away in a read-only run, which writes nothing on purpose", async () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("never called");
    });
    const { p, line } = await withLine();
    p.disableSaving();
    await act(() => p.writeCareDocument(docWith("a")));
    setItem.mockRestore();
    expect(line()).toBeUndefined();
  });

  it("can be dismissed, and comes back with the next failure", async () => {
    installFakeShell({
      save_data: () => {
        throw "disk full";
      },
    });
    const { p, line } = await withLine();
    const status = await import("./saveStatus");
    await act(() => expect(p.writeCareDocument(docWith("a"))).rejects.toThrow());
    act(() => status.dismissSaveFailure());
    expect(line()).toBeUndefined();
    await act(() => expect(p.writeCareDocument(docWith("a"))).rejects.toThrow());
    expect(line()).toBe("Chưa lưu được dữ liệu: disk full");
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

describe("loading through the shell's document read", () => {
  const stored = { pets: [{ id: "p", name: "Mochi" }], events: [] };
  function installReader(read: () => Promise<unknown>): { invoked: string[]; reads: number } {
    const seen = { invoked: [] as string[], reads: 0 };
    window.mossfernShell = {
      invoke: async (name) => {
        seen.invoked.push(name);
        return null;
      },
      loadData: () => {
        seen.reads += 1;
        return read();
      },
    };
    return seen;
  }

  it.each([
    ["the parsed document", { json: stored, recoveredFrom: null, corruptSavedAs: null }, undefined, false, 1],
    ["nothing stored", { json: "", recoveredFrom: null, corruptSavedAs: "mossfern.corrupt-1.json" },
      "File dữ liệu bị hỏng và không có bản sao lưu dùng được. File hỏng được giữ lại với tên “mossfern.corrupt-1.json”.", false, 0],
    ["a recovered document", { json: stored, recoveredFrom: "mossfern.json.bak", corruptSavedAs: null },
      "File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “mossfern.json.bak”. File hỏng được giữ lại với tên “?”.", false, 1],
    ["a newer format", { json: { version: 4, pets: [], events: [] }, recoveredFrom: null, corruptSavedAs: null },
      `Không đọc được dữ liệu: ${NEWER_FORMAT}`, true, 0],
    ["a document that is no object", { json: [1], recoveredFrom: null, corruptSavedAs: null },
      "Không đọc được dữ liệu: load_data trả về dữ liệu không đúng dạng", true, 0],
  ])("%s", async (_, answer, notice, readOnly, pets) => {
    const seen = installReader(async () => answer);
    const outcome = await (await freshPersistence()).loadCareDocument();
    expect([outcome.notice, outcome.readOnly === true, outcome.data.pets.length]).toEqual([notice, readOnly, pets]);
    expect(seen).toEqual({ invoked: [], reads: 1 });
  });

  it("tells a refused read by its text and stops saving", async () => {
    installReader(() => Promise.reject("disk unplugged"));
    const p = await freshPersistence();
    const outcome = await p.loadCareDocument();
    expect([outcome.notice, outcome.readOnly]).toEqual(["Không đọc được dữ liệu: disk unplugged", true]);
  });

  it("takes the read the start page began, once; a later load reads afresh", async () => {
    const seen = installReader(async () => ({ json: { ...stored, pets: [{ id: "p", name: "Bơ" }] }, recoveredFrom: null, corruptSavedAs: null }));
    window.mossfernEarlyRead = Promise.resolve({ json: stored, recoveredFrom: null, corruptSavedAs: null });
    const p = await freshPersistence();
    expect((await p.loadCareDocument()).data.pets[0].name).toBe("Mochi");
    expect(window.mossfernEarlyRead).toBeUndefined();
    expect((await p.loadCareDocument()).data.pets[0].name).toBe("Bơ");
    expect(seen.reads).toBe(1);
  });
});
