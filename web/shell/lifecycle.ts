// Requests the window shell makes of the page. Before the tray's quit ends the program, the shell
// asks the page to finish its pending save and waits (briefly) for the returned promise.

type FlushHandler = () => Promise<void> | void;

declare global {
  interface Window {
    __mossfernFlush?: () => Promise<void>;
  }
}

/** Registers what the page does when the shell is about to quit; the last registration wins. */
export function onFlushRequest(handler: FlushHandler): void {
  if (typeof window === "undefined") return;
  window.__mossfernFlush = async () => {
    await handler();
  };
}
