// The page's fake window shell, with the answers the delivery's tests start from: both
// notification services say the permission is granted.
import { installFakeShell as installRecordingShell, removeFakeShell, type ShellCall } from "../data/fakeShell";

export type Answer = (args: Record<string, unknown>) => unknown;

export interface FakeShell {
  calls: ShellCall[];
  names(): string[];
  callsOf(name: string): Array<Record<string, unknown>>;
  /** Looked up at call time, so a test may change an answer after installing. */
  answers: Record<string, Answer>;
  remove(): void;
}

export function installFakeShell(answers: Record<string, Answer> = {}): FakeShell {
  const table: Record<string, Answer> = {
    "notification|is_permission_granted": () => true,
    "plugin:notification|is_permission_granted": () => true,
    ...answers,
  };
  const calls = installRecordingShell(table);
  return {
    calls,
    names: () => calls.map((call) => call.name),
    callsOf: (name) => calls.filter((call) => call.name === name).map((call) => call.args),
    answers: table,
    remove: removeFakeShell,
  };
}

/** The run-mode flags, switched per test through a mocked runMode module. */
export interface ModeFlags {
  isMobile: boolean;
  inShell: boolean;
  phoneShell: boolean;
  desktopShell: boolean;
}

export function setMode(flags: ModeFlags, mode: "desktop" | "phone" | "browser" | "phone-browser") {
  flags.inShell = mode === "desktop" || mode === "phone";
  flags.isMobile = mode === "phone" || mode === "phone-browser";
  flags.phoneShell = flags.inShell && flags.isMobile;
  flags.desktopShell = flags.inShell && !flags.isMobile;
}
