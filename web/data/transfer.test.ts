// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { emptyCareDocument, NEWER_FORMAT, NOT_CARE_DATA, type CareDocument } from "./document";
import { installFakeShell, removeFakeShell, type ShellHandlers } from "./fakeShell";
import { MAX_NESTING, TOO_DEEP } from "./nesting";
import { nestedDocumentText } from "./nestingFixture";

type Transfer = typeof import("./transfer");

async function freshTransfer(): Promise<Transfer> {
  vi.resetModules();
  return import("./transfer");
}

const sample: CareDocument = {
  version: 3,
  pets: [
    { id: "p", name: "Mochi", sex: "female", createdAt: "2024-01-01T00:00:00.000Z", updatedAt: "2024-01-02T00:00:00.000Z" },
    { id: "q", name: "Gone", sex: "unknown", createdAt: "2024-01-01T00:00:00.000Z", updatedAt: "2024-01-03T00:00:00.000Z", deleted: true },
  ],
  events: [{ id: "e", petId: "p", date: "2024-03-05", type: "fed", updatedAt: "2024-03-05T00:00:00.000Z" }],
  tasks: [],
  settings: { selectedPetId: "p", remindHour: 9, analyticsId: "x", windowPos: { x: 1, y: 2 } },
};

afterEach(() => {
  removeFakeShell();
  vi.useRealTimers();
});

describe("export text and name", () => {
  it("names the file after today", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2024, 2, 5, 12));
    expect((await freshTransfer()).exportFileName()).toBe("mossfern-sao-luu-2024-03-05.json");
  });

  it("writes an empty document as seven lines indented by one space", async () => {
    const { exportText } = await freshTransfer();
    expect(exportText(emptyCareDocument())).toBe(
      '{\n "version": 3,\n "pets": [],\n "events": [],\n "tasks": [],\n "settings": {}\n}',
    );
  });

  it("reads a file nested as deep as the page can write back", async () => {
    const { parseImportText } = await freshTransfer();
    expect(parseImportText(nestedDocumentText(MAX_NESTING)).pets).toHaveLength(1);
  });

  it("keeps tombstones, empties settings, and reads back to the same records", async () => {
    const { exportText, parseImportText } = await freshTransfer();
    const text = exportText(sample);
    expect(text).toContain('\n  {\n   "id": "p",');
    const back = parseImportText(text);
    expect(back).toEqual({ ...sample, settings: {} });
    expect(parseImportText(`\uFEFF${text}`)).toEqual(back);
  });

  it.each([
    ["not JSON", "{nope", "File không phải JSON hợp lệ"],
    ["an empty list", "[]", NOT_CARE_DATA],
    ["a newer format", '{"version":4,"pets":[],"events":[]}', NEWER_FORMAT],
    ["a file nested deeper than the page can write back", nestedDocumentText(MAX_NESTING + 1), TOO_DEEP],
    ["a file nested 200,000 deep", nestedDocumentText(200_000), TOO_DEEP],
  ])("refuses %s", async (_, text, message) => {
    const { parseImportText } = await freshTransfer();
    expect(() => parseImportText(text)).toThrow(message);
  });
});

describe("in the shell", () => {
  const shell = (handlers: ShellHandlers) => installFakeShell(handlers);

  it("exports through the save dialog and the file service", async () => {
    const calls = shell({ "dialog|save": () => "/home/u/out.json" });
    const t = await freshTransfer();
    expect(await t.exportToFile(sample)).toBe("/home/u/out.json");
    expect(calls).toEqual([
      { name: "dialog|save", args: { defaultPath: t.exportFileName(), filters: [{ name: "Mossfern", extensions: ["json"] }] } },
      { name: "fs|write_text_file", args: { path: "/home/u/out.json", contents: t.exportText(sample) } },
    ]);
  });

  it("writes nothing when the save dialog is cancelled", async () => {
    const calls = shell({ "dialog|save": () => null });
    expect(await (await freshTransfer()).exportToFile(sample)).toBeUndefined();
    expect(calls.map((c) => c.name)).toEqual(["dialog|save"]);
  });

  it.each([
    ["plain text", JSON.stringify(sample)],
    ["text with a byte-order mark", `\uFEFF${JSON.stringify(sample)}`],
  ])("imports %s from the chosen file", async (_, text) => {
    const calls = shell({ "dialog|open": () => "/f.json", "fs|read_text_file": () => text });
    const got = await (await freshTransfer()).importFromFile();
    expect(got?.pets.map((p) => p.id)).toEqual(["p", "q"]);
    expect(calls[0]).toEqual({
      name: "dialog|open",
      args: { filters: [{ name: "Mossfern", extensions: ["json"] }], multiple: false, directory: false },
    });
    expect(calls[1]).toEqual({ name: "fs|read_text_file", args: { path: "/f.json" } });
  });

  it.each([[null], [["/a.json", "/b.json"]]])("imports nothing when the dialog gives %o", async (answer) => {
    const calls = shell({ "dialog|open": () => answer });
    expect(await (await freshTransfer()).importFromFile()).toBeUndefined();
    expect(calls).toHaveLength(1);
  });

  it("passes the shell's own failure text on", async () => {
    shell({
      "dialog|open": () => {
        throw new Error("dialog broke");
      },
    });
    await expect((await freshTransfer()).importFromFile()).rejects.toThrow("dialog broke");
  });

  it("lists and reads backups, passing the store's refusals on", async () => {
    const info = [{ name: "2024-03-05.json", date: "2024-03-05", modified: 1, pets: 1, events: 0 }];
    const calls = shell({
      list_backups: () => info,
      read_backup: ({ name }) => {
        if (name === "bad") throw "bad backup name";
        if (name === "deep") return nestedDocumentText(MAX_NESTING + 1);
        return JSON.stringify(sample);
      },
    });
    const t = await freshTransfer();
    expect(await t.listBackups()).toEqual(info);
    expect((await t.readBackup("2024-03-05.json")).pets).toHaveLength(2);
    await expect(t.readBackup("bad")).rejects.toThrow("bad backup name");
    await expect(t.readBackup("deep")).rejects.toThrow(TOO_DEEP);
    expect(calls[1]).toEqual({ name: "read_backup", args: { name: "2024-03-05.json" } });
  });

  it("writes a change made just before, then takes the snapshot", async () => {
    vi.useFakeTimers();
    const calls = shell({});
    const t = await freshTransfer();
    const p = await import("./persistence");
    p.scheduleSave(sample);
    await vi.advanceTimersByTimeAsync(100);
    await t.snapshotNow("merge");
    expect(calls.map((c) => c.name)).toEqual(["save_data", "snapshot_now"]);
    expect(calls[0].args.json).toBe(JSON.stringify(sample));
    expect(calls[1].args).toEqual({ label: "merge" });
  });

  it("takes no snapshot when the flush fails", async () => {
    const calls = shell({
      save_data: () => {
        throw "disk full";
      },
    });
    const t = await freshTransfer();
    (await import("./persistence")).scheduleSave(sample);
    await expect(t.snapshotNow("restore")).rejects.toThrow("disk full");
    expect(calls.map((c) => c.name)).toEqual(["save_data"]);
  });
});

describe("in a plain browser", () => {
  it("downloads the export and names the file", async () => {
    const t = await freshTransfer();
    const made: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => (made.push(blob), "blob:x"));
    URL.revokeObjectURL = vi.fn();
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      expect([this.download, this.href]).toEqual([t.exportFileName(), "blob:x"]);
    });
    expect(await t.exportToFile(sample)).toBe(t.exportFileName());
    expect(clicked).toHaveBeenCalledOnce();
    expect(made[0].type).toBe("application/json");
    const reader = new FileReader();
    const read = new Promise((resolve) => reader.addEventListener("load", () => resolve(reader.result)));
    reader.readAsText(made[0]);
    expect(await read).toBe(t.exportText(sample));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:x");
  });

  function chooser(pick: (input: HTMLInputElement) => void) {
    return vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(function (this: HTMLInputElement) {
      expect([this.type, this.accept]).toEqual(["file", ".json,application/json"]);
      pick(this);
    });
  }

  it("reads the chosen file, dropping a byte-order mark", async () => {
    chooser((input) => {
      const file = { name: "a.json", text: async () => `\uFEFF${JSON.stringify(sample)}` };
      Object.defineProperty(input, "files", { value: [file] });
      input.dispatchEvent(new Event("change"));
    });
    expect((await (await freshTransfer()).importFromFile())?.events).toHaveLength(1);
  });

  it("ends with nothing when the chooser is closed", async () => {
    chooser((input) => input.dispatchEvent(new Event("cancel")));
    expect(await (await freshTransfer()).importFromFile()).toBeUndefined();
  });

  it("has no backups and takes no snapshots", async () => {
    const t = await freshTransfer();
    expect(await t.listBackups()).toEqual([]);
    await expect(t.snapshotNow("merge")).resolves.toBeUndefined();
  });
});
