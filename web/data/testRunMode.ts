// Run-mode flags that tests switch per case. A test file mocks the run-mode module with
//   vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));
// and changes `flags` before the code under test reads them.
import type { RunMode } from "./runMode";

export const flags: RunMode = { isMobile: false, inShell: false, phoneShell: false, desktopShell: false };

export const runModeMock: RunMode = {
  get isMobile() {
    return flags.isMobile;
  },
  get inShell() {
    return flags.inShell;
  },
  get phoneShell() {
    return flags.phoneShell;
  },
  get desktopShell() {
    return flags.desktopShell;
  },
};
