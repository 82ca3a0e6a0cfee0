// A stand-in for the window shell's script bridge, for tests: records every call and answers
// from a table of handlers (a handler that throws makes the call reject with what it threw).
export interface ShellCall {
  name: string;
  args: Record<string, unknown>;
}

export type ShellHandlers = Record<string, (args: Record<string, unknown>) => unknown>;

export function installFakeShell(handlers: ShellHandlers = {}): ShellCall[] {
  const calls: ShellCall[] = [];
  window.mossfernShell = {
    invoke: async (name, args = {}) => {
      calls.push({ name, args });
      const handler = Object.hasOwn(handlers, name) ? handlers[name] : undefined;
      return handler === undefined ? null : handler(args);
    },
  };
  return calls;
}

export function removeFakeShell(): void {
  delete window.mossfernShell;
  delete window.__mossfernFlush;
  delete window.mossfernEarlyRead;
}
