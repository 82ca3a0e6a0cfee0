// With the query parameter "shell", the page runs as if inside the desktop shell: this stand-in
// bridge keeps the document in localStorage and answers the shell's services from the JSON in
// localStorage "fixture-shell": { backups: BackupInfo[], backupTexts: {name: text},
// openPath: string | null, savePath: string | null, files: {path: text} }. It must be imported
// before anything that reads the run mode.
import type { ShellBridge } from "../../../web/shell/bridge";

interface ShellFixture {
  backups?: unknown[];
  backupTexts?: Record<string, string>;
  openPath?: string | null;
  savePath?: string | null;
  files?: Record<string, string>;
}

const DATA_KEY = "mossfern-data";
const FIXTURE_KEY = "fixture-shell";

function fixture(): ShellFixture {
  return JSON.parse(localStorage.getItem(FIXTURE_KEY) ?? "{}") as ShellFixture;
}

function remember(change: (shell: ShellFixture) => void): void {
  const shell = fixture();
  change(shell);
  localStorage.setItem(FIXTURE_KEY, JSON.stringify(shell));
}

const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
  load_data: () => ({ json: localStorage.getItem(DATA_KEY) ?? "", recoveredFrom: null, corruptSavedAs: null }),
  save_data: (args) => {
    localStorage.setItem(DATA_KEY, String(args.json));
    return null;
  },
  list_backups: () => fixture().backups ?? [],
  read_backup: (args) => {
    const text = fixture().backupTexts?.[String(args.name)];
    if (text === undefined) throw "bad backup name";
    return text;
  },
  snapshot_now: () => null,
  "dialog|open": () => fixture().openPath ?? null,
  "dialog|save": () => fixture().savePath ?? null,
  "fs|read_text_file": (args) => {
    const text = fixture().files?.[String(args.path)];
    if (text === undefined) throw `cannot read ${String(args.path)}`;
    return text;
  },
  "fs|write_text_file": (args) => {
    remember((shell) => (shell.files = { ...shell.files, [String(args.path)]: String(args.contents) }));
    return null;
  },
  "notification|is_permission_granted": () => true,
  "notification|request_permission": () => "granted",
};

if (new URLSearchParams(location.search).has("shell")) {
  const bridge: ShellBridge = {
    invoke: async (name, args = {}) => {
      const answer = answers[name];
      return answer === undefined ? null : answer(args);
    },
  };
  window.mossfernShell = bridge;
}
