// The user's answer to the statistics question, kept in the document's device-local settings.
import { useCallback, useEffect, useRef } from "react";
import type { CareDocument, LocalSettings } from "../data/document";
import { newId } from "../data/ids";
import type { CareOperations } from "../data/useCareData";
import { initStats, installErrorHandlers, setStatsConsent } from "../stats/stats";

export interface ConsentState {
  /** The question has been answered on this device, yes or no. */
  consentAsked: boolean;
  consent: boolean;
  setConsent: (answer: boolean) => void;
}

// Once per page load, however often the layouts mount the hook.
let statsStarted = false;
let errorHandlersInstalled = false;

function storedId(settings: LocalSettings): string | undefined {
  const id = settings.analyticsId;
  return typeof id === "string" && id !== "" ? id : undefined;
}

export function useConsent(
  doc: Pick<CareDocument, "settings">,
  ready: boolean,
  update: CareOperations["update"],
): ConsentState {
  const settings = doc.settings;
  const latest = useRef(settings);
  latest.current = settings;

  useEffect(() => {
    if (!ready || statsStarted) return;
    statsStarted = true;
    initStats({ consent: latest.current.analyticsConsent, clientId: latest.current.analyticsId });
    if (!errorHandlersInstalled) {
      errorHandlersInstalled = true;
      installErrorHandlers();
    }
  }, [ready]);

  const setConsent = useCallback(
    (answer: boolean) => {
      // The id is read from the newest document inside the change, so two answers in a row
      // before a render still share one client id.
      let clientId: string | undefined;
      update((current) => {
        clientId = storedId(current.settings) ?? newId();
        return { ...current, settings: { ...current.settings, analyticsConsent: answer, analyticsId: clientId } };
      });
      setStatsConsent(answer, clientId ?? storedId(latest.current) ?? newId());
    },
    [update],
  );

  const answer = settings.analyticsConsent;
  return { consentAsked: answer === true || answer === false, consent: answer === true, setConsent };
}
