// The desktop widget: one rounded card with its own title bar, the pet list on the left and the
// selected pet's calendar or profile on the right, with the day panel and the dialogs above.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { addDays, currentDay, parseDay } from "../data/days";
import type { DayString } from "../data/document";
import { CalendarIcon, PersonIcon } from "../data/icons";
import type { EventEntry } from "../data/operations";
import { withSettings } from "../data/operations";
import { dismissSaveFailure, useSaveFailure } from "../data/saveStatus";
import { useCareData } from "../data/useCareData";
import { eventsOfPet, PREDICTION_DAYS, predictEvents, remindHourOf, useReminders, useToday } from "../schedule";
import { BackupPanel } from "../views/BackupPanel";
import { CarePanel } from "../views/CarePanel";
import { dayEvents, fillInItems } from "../views/dayEntries";
import { ConsentDialog } from "../views/ConsentDialog";
import { useConsent } from "../views/consent";
import { DayPanel } from "../views/DayPanel";
import { DialogLayerProvider } from "../views/dialogLayer";
import { lastValue } from "../views/eventQueries";
import { MonthCalendar } from "../views/MonthCalendar";
import { PetForm } from "../views/PetForm";
import { PetList } from "../views/PetList";
import { ProfileView } from "../views/ProfileView";
import { SettingsPanel } from "../views/SettingsPanel";
import { BackupDialog } from "./BackupDialog";
import { NoticeBar } from "./NoticeBar";
import { reportFailure } from "./reportFailure";
import { TitleBar } from "./TitleBar";
import { WelcomeBlock } from "./WelcomeBlock";
import { selectedPetOf } from "./widgetDerived";
import {
  hideToTray,
  isOnTop,
  placeWindow,
  quitApp,
  SaveFailedError,
  setOnTop,
  startDrag,
  takeScreenReading,
  watchWindowMoves,
  type ScreenReading,
} from "./windowControl";

type Tab = "calendar" | "profile";
type FormMode = "add" | "edit";
interface MonthValue {
  y: number;
  m: number;
}

function monthOf(day: DayString): MonthValue {
  const date = parseDay(day);
  return { y: date.getFullYear(), m: date.getMonth() };
}


export function App() {
  const care = useCareData();
  const { data, raw, ready, update, updatePet } = care;
  const privacy = useConsent(data, ready, update);
  const onPendingRemind = useCallback((petId: string) => updatePet(petId, { remind: true }), [updatePet]);
  useReminders(raw, ready, onPendingRemind);
  const today = useToday();

  const [tab, setTab] = useState<Tab>("calendar");
  const [month, setMonth] = useState<MonthValue>(() => monthOf(currentDay()));
  const [selectedDay, setSelectedDay] = useState<DayString | undefined>(undefined);
  const [formMode, setFormMode] = useState<FormMode | undefined>(undefined);
  const [onTop, setOnTopState] = useState(true);
  const [backupOpen, setBackupOpen] = useState(false);
  const saveFailure = useSaveFailure();
  // The card, over whose whole area the care panel's dialog is drawn. A ref, not state: the
  // profile tab that reads it is never in the first ready render, and state set from the card's
  // mount rendered the whole widget a second time before the window could be shown.
  const card = useRef<HTMLDivElement>(null);

  const pet = useMemo(() => selectedPetOf(data), [data]);
  // From the schedule's grouping of the live events, which the predictions below use as well.
  const petEvents = useMemo(() => (pet ? eventsOfPet(data.events, pet.id) : []), [pet, data.events]);
  const predicted = useMemo(
    () => (pet ? predictEvents(pet, data.events, data.tasks, today, addDays(today, PREDICTION_DAYS)) : []),
    [pet, data.events, data.tasks, today],
  );
  const shownDayEvents = useMemo(() => (selectedDay ? dayEvents(petEvents, selectedDay) : []), [petEvents, selectedDay]);
  const shownDayPredicted = useMemo(() => predicted.filter((p) => p.day === selectedDay), [predicted, selectedDay]);

  // Positions that arrive before the document is ready would be written into the empty start document.
  const readyNow = useRef(ready);
  readyNow.current = ready;
  // Listening before placing (layout effects run in order, and before the passive ones): the move
  // that places the window is remembered like any other, also when the first render is the ready one.
  useLayoutEffect(
    () =>
      watchWindowMoves(({ x, y }) => {
        if (readyNow.current) update((doc) => withSettings(doc, { windowPos: { x, y } }));
      }),
    [update],
  );

  // Placed once per page load, when the document is ready; the window is hidden until then. The
  // window calls go out before the first paint of the ready widget, not after it: the paint of a
  // large calendar would otherwise hold the window back.
  const placed = useRef(false);
  const screen = useRef<ScreenReading | undefined>(undefined);
  useEffect(() => {
    // Asked with the page's start (main.tsx); placing takes the answers once the document is ready.
    if (!placed.current && !screen.current) screen.current = takeScreenReading();
  }, []);
  useLayoutEffect(() => {
    if (!ready || placed.current) return;
    placed.current = true;
    placeWindow(raw.settings.windowPos, screen.current ?? takeScreenReading())
      .then(async () => {
        try {
          setOnTopState(await isOnTop());
        } catch (failure) {
          reportFailure(failure);
        }
      })
      .catch(reportFailure);
  }, [ready, raw.settings.windowPos]);

  // A failed save before hiding or quitting is already on the save-failure line.
  const leave = (action: () => Promise<void>) => () => {
    action().catch((failure: unknown) => {
      if (!(failure instanceof SaveFailedError)) reportFailure(failure);
    });
  };

  const togglePin = () => {
    const next = !onTop;
    setOnTop(next).then(() => setOnTopState(next), reportFailure);
  };

  const onBackfill = (days: DayString[]) => {
    if (pet) care.addEvents(pet.id, fillInItems(pet, days));
  };

  if (!ready) return null;

  const editing = formMode === "edit" && pet !== undefined;
  return (
    <div className="widget" ref={card}>
      <TitleBar
        onTop={onTop}
        onOpenBackup={() => setBackupOpen(true)}
        onTogglePin={togglePin}
        onHide={leave(hideToTray)}
        onQuit={leave(quitApp)}
        onDrag={() => void startDrag().catch(reportFailure)}
      />
      <div className="body">
        <PetList
          pets={data.pets}
          events={data.events}
          selectedId={pet?.id}
          onSelect={care.selectPet}
          onAdd={() => setFormMode("add")}
        />
        <div className="main">
          {care.notice !== undefined && <NoticeBar text={care.notice} onDismiss={care.dismissNotice} />}
          {saveFailure !== undefined && <NoticeBar text={saveFailure} onDismiss={dismissSaveFailure} />}
          {pet ? (
            <>
              <div className="tabs" role="tablist">
                <button
                  type="button"
                  role="tab"
                  aria-selected={tab === "calendar"}
                  className={tab === "calendar" ? "on" : undefined}
                  onClick={() => setTab("calendar")}
                >
                  <CalendarIcon size={15} /> Lịch
                </button>
                <button
                  type="button"
                  role="tab"
                  aria-selected={tab === "profile"}
                  className={tab === "profile" ? "on" : undefined}
                  onClick={() => setTab("profile")}
                >
                  <PersonIcon size={15} /> Hồ sơ
                </button>
              </div>
              {tab === "calendar" ? (
                <MonthCalendar
                  events={petEvents}
                  month={month}
                  onMonth={setMonth}
                  selectedDay={selectedDay}
                  onPickDay={setSelectedDay}
                  predicted={predicted}
                />
              ) : (
                <ProfileView pet={pet} events={data.events} onEdit={() => setFormMode("edit")}>
                  <DialogLayerProvider value={card.current}>
                    <CarePanel
                      pet={pet}
                      data={data}
                      onUpdatePet={(patch) => updatePet(pet.id, patch)}
                      onSaveTask={care.saveTask}
                      onDeleteTask={care.deleteTask}
                      onDoneTask={care.doneTask}
                      onLogToday={(entry: EventEntry) => care.addEvent(pet.id, currentDay(), entry)}
                      onBackfill={onBackfill}
                    />
                  </DialogLayerProvider>
                </ProfileView>
              )}
              {tab === "calendar" && selectedDay !== undefined && (
                <DayPanel
                  key={`${pet.id} ${selectedDay}`}
                  pet={pet}
                  day={selectedDay}
                  events={shownDayEvents}
                  onAdd={(entry: EventEntry) => care.addEvent(pet.id, selectedDay, entry)}
                  onDelete={care.deleteEvent}
                  onClose={() => setSelectedDay(undefined)}
                  predicted={shownDayPredicted}
                  petEvents={petEvents}
                  onBackfill={onBackfill}
                />
              )}
            </>
          ) : (
            <WelcomeBlock onAdd={() => setFormMode("add")} />
          )}
        </div>
      </div>
      {backupOpen && (
        <BackupDialog
          backup={<BackupPanel raw={raw} onMerge={care.mergeIn} onReplace={care.replaceAll} />}
          settings={
            <SettingsPanel
              privacy={privacy}
              remindHour={remindHourOf(raw)}
              onRemindHour={care.setRemindHour}
            />
          }
          onClose={() => setBackupOpen(false)}
        />
      )}
      {!privacy.consentAsked && <ConsentDialog onAnswer={privacy.setConsent} />}
      {formMode !== undefined && (
        <PetForm
          key={editing ? `edit ${pet.id}` : "add"}
          initial={editing ? pet : undefined}
          currentWeight={editing ? lastValue(data.events, pet.id, "weight") : undefined}
          currentLength={editing ? lastValue(data.events, pet.id, "length") : undefined}
          onSave={({ pet: saved, weight, length }) => {
            care.savePet(saved, weight, length);
            setFormMode(undefined);
          }}
          onDelete={
            editing
              ? () => {
                  care.deletePet(pet.id);
                  setFormMode(undefined);
                }
              : undefined
          }
          onClose={() => setFormMode(undefined)}
        />
      )}
    </div>
  );
}
