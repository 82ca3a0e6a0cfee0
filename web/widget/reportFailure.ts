// Failures of the window services are not the widget's to handle: they go to the page's global
// error listeners, as an uncaught error would, without breaking the press that caused them.
export function reportFailure(failure: unknown): void {
  if (typeof window === "undefined") return;
  if (typeof window.reportError === "function") {
    window.reportError(failure);
    return;
  }
  const message = failure instanceof Error ? failure.message : String(failure);
  window.dispatchEvent(new ErrorEvent("error", { error: failure, message }));
}
