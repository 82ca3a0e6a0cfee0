// How the page runs: phone or desktop layout, inside the shell or in a plain browser. Decided
// once when the page starts; every other module reads these flags.
import { shellBridge } from "../shell/bridge";

export interface RunMode {
  isMobile: boolean;
  inShell: boolean;
  phoneShell: boolean;
  desktopShell: boolean;
}

const PHONE_AGENT = /android|iphone|ipad|ipod/i;

export function detectRunMode(userAgent: string, query: string, bridgePresent: boolean): RunMode {
  const isMobile = PHONE_AGENT.test(userAgent) || new URLSearchParams(query).has("mobile");
  return {
    isMobile,
    inShell: bridgePresent,
    phoneShell: bridgePresent && isMobile,
    desktopShell: bridgePresent && !isMobile,
  };
}

function startMode(): RunMode {
  const userAgent = typeof navigator === "undefined" ? "" : navigator.userAgent;
  const query = typeof location === "undefined" ? "" : location.search;
  return detectRunMode(userAgent, query, shellBridge() !== undefined);
}

const mode = startMode();

export const isMobile: boolean = mode.isMobile;
export const inShell: boolean = mode.inShell;
export const phoneShell: boolean = mode.phoneShell;
export const desktopShell: boolean = mode.desktopShell;
