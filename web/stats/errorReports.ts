// Turning the window's uncaught errors and unhandled rejections into report texts.
export interface ErrorReport {
  message: string;
  stack?: string;
}

export type ErrorReporter = (message: string, stack?: string) => void;

/** Text form of anything; some values (an object without a prototype) refuse String(). */
function textOf(value: unknown): string {
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

function stackOf(value: unknown): string | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  try {
    const stack = (value as { stack?: unknown }).stack;
    return typeof stack === "string" ? stack : undefined;
  } catch {
    return undefined;
  }
}

function messageOf(value: unknown): unknown {
  if (typeof value !== "object" || value === null) return undefined;
  try {
    return (value as { message?: unknown }).message;
  } catch {
    return undefined;
  }
}

export function errorEventReport(event: { message?: unknown; error?: unknown }): ErrorReport {
  const message = event.message === undefined || event.message === null ? "" : textOf(event.message);
  return { message, stack: stackOf(event.error) };
}

export function rejectionReport(reason: unknown): ErrorReport {
  const own = messageOf(reason);
  const message = own !== undefined && own !== null ? textOf(own) : textOf(reason);
  return { message, stack: stackOf(reason) };
}

// A throw from inside an error listener would itself be an uncaught error.
function reportQuietly(report: ErrorReporter, message: string, stack?: string): void {
  try {
    report(message, stack);
  } catch {
    // the report is lost, like any failed statistics delivery
  }
}

/** Adds the "error" and "unhandledrejection" listeners; a report never throws out of them. */
export function listenForErrors(target: EventTarget, report: ErrorReporter): void {
  target.addEventListener("error", (event) => {
    const { message, stack } = errorEventReport(event as unknown as { message?: unknown; error?: unknown });
    reportQuietly(report, message, stack);
  });
  target.addEventListener("unhandledrejection", (event) => {
    const { message, stack } = rejectionReport((event as unknown as { reason?: unknown }).reason);
    reportQuietly(report, message, stack);
  });
}
