// The phone layout's root: three tab screens with a bottom tab bar, and the pet page, day sheet
// and pet form as layers over them that the browser's back closes. Its stylesheet, phone.css, is
// loaded by the page entry beside this module.
import { useCallback, useMemo, useRef, useState } from "react";
import { currentDay } from "../data/days";
import type { DayString } from "../data/document";
import { CloseIcon } from "../data/icons";
import { dismissSaveFailure, useSaveFailure } from "../data/saveStatus";
import { useCareData } from "../data/useCareData";
import { useReminders } from "../schedule";
import { ConsentDialog } from "../views/ConsentDialog";
import { useConsent } from "../views/consent";
import { DialogLayerProvider } from "../views/dialogLayer";
import { CalendarScreen } from "./CalendarScreen";
import { LayerView, type LayerActions } from "./LayerView";
import { SettingsScreen } from "./SettingsScreen";
import { TabBar, type Tab } from "./TabBar";
import { TodayScreen } from "./TodayScreen";
import { useLayers } from "./useLayers";

export function MobileApp() {
  const care = useCareData();
  const { data, raw, ready, notice, dismissNotice, update, selectPet, updatePet } = care;
  const { layers, push, pop } = useLayers();
  const consent = useConsent(data, ready, update);
  useReminders(raw, ready, (petId) => updatePet(petId, { remind: true }));
  const [tab, setTab] = useState<Tab>("today");
  // The screen, over whose whole area the dialogs of a layer's views are drawn. A ref, not state:
  // no layer is open in the first ready render, and state set from the screen's mount rendered the
  // whole layout a second time before the first paint.
  const screen = useRef<HTMLDivElement>(null);
  const saveFailure = useSaveFailure();

  const openPet = useCallback(
    (petId: string) => {
      selectPet(petId);
      push({ k: "pet", petId });
    },
    [selectPet, push],
  );
  const openDay = useCallback((petId: string, day: DayString) => push({ k: "day", petId, day }), [push]);
  const openForm = useCallback((petId?: string) => push(petId === undefined ? { k: "form" } : { k: "form", petId }), [push]);
  const addPet = useCallback(() => openForm(), [openForm]);
  const logToday = useCallback((petId: string) => openDay(petId, currentDay()), [openDay]);

  const selected = useMemo(
    () => data.pets.find((p) => p.id === data.settings.selectedPetId) ?? data.pets[0],
    [data.pets, data.settings.selectedPetId],
  );

  if (!ready) return null;

  const actions: LayerActions = {
    care,
    // Buttons call it with their click event, which must not reach `steps`.
    pop: () => pop(),
    // The form of a pet is opened from its page, so two entries back leave both at once.
    popPetAndForm: () => pop(layers[layers.length - 2]?.k === "pet" ? 2 : 1),
    openForm,
    openDay,
  };
  const covered = layers.length > 0;

  return (
    <div className="m-app" ref={screen}>
      {notice && <PhoneNotice text={notice} onDismiss={dismissNotice} />}
      {saveFailure && !covered && <PhoneNotice text={saveFailure} onDismiss={dismissSaveFailure} />}
      {/* What a layer covers is out of reach of the keyboard and screen readers. */}
      <div className="m-stage" inert={covered}>
        {tab === "today" && (
          <TodayScreen
            data={data}
            onOpenPet={openPet}
            onLog={logToday}
            onAdd={addPet}
          />
        )}
        {tab === "calendar" && (
          <CalendarScreen
            data={data}
            pet={selected}
            onSelect={selectPet}
            onPickDay={(day) => selected && openDay(selected.id, day)}
            onAdd={addPet}
          />
        )}
        {tab === "settings" && <SettingsScreen care={care} privacy={consent} />}
        {!consent.consentAsked && <ConsentDialog onAnswer={consent.setConsent} />}
        <TabBar tab={tab} onTab={setTab} />
      </div>
      <DialogLayerProvider value={screen.current}>
        {layers.map((layer, i) => (
          <div key={i} className="m-stage" inert={i < layers.length - 1}>
            <LayerView layer={layer} actions={actions} />
          </div>
        ))}
      </DialogLayerProvider>
      {/* Most changes are made in a layer, which covers the notice bar: a save that fails there
          is told over the layer. */}
      {saveFailure && covered && <PhoneNotice text={saveFailure} onDismiss={dismissSaveFailure} over />}
    </div>
  );
}

function PhoneNotice({ text, onDismiss, over = false }: { text: string; onDismiss: () => void; over?: boolean }) {
  return (
    <div className={over ? "notice m-notice m-notice-over" : "notice m-notice"} role="alert">
      <span className="grow">{text}</span>
      <button type="button" className="icon-btn small" aria-label="Đóng" onClick={onDismiss}>
        <CloseIcon size={14} />
      </button>
    </div>
  );
}
