// A fake window shell for the delivery's tests: records every bridge call and answers from a table.
import { vi } from "vitest";

export type Answer = (args: Record<string, unknown>) => unknown;

export interface FakeShell {
  calls: Array<[string, Record<string, unknown>]>;
  names(): string[];
  callsOf(name: string): Array<Record<string, unknown>>;
  answers: Record<string, Answer>;
  remove(): void;
}

export function installFakeShell(answers: Record<string, Answer> = {}): FakeShell {
  const shell: FakeShell = {
    calls: [],
    names: () => shell.calls.map(([n]) => n),
    callsOf: (name) => shell.calls.filter(([n]) => n === name).map(([, a]) => a),
    answers: {
      "notification|is_permission_granted": () => true,
      "plugin:notification|is_permission_granted": () => true,
      ...answers,
    },
    remove: () => {
      delete window.mossfernShell;
    },
  };
  window.mossfernShell = {
    invoke: vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
      shell.calls.push([name, args]);
      const answer = shell.answers[name];
      return answer ? answer(args) : null;
    }),
  };
  return shell;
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
