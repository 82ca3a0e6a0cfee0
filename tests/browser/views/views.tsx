// The shared views one at a time, in a frame like the widget's, over the document stored in
// localStorage "mossfern-data" (the document hook loads and saves it as in a plain browser, or
// through the stand-in bridge with "shell").
//
// Query parameters:
//   view   calendar (default) | profile: the tab shown
//   month  the calendar's month, "YYYY-MM" (default: today's); or weeks=4|5|6 for February 2027,
//          December 2026 and March 2026
//   shell  run as if inside the desktop shell (see fakeBridge.ts)
// The rest opens as in the widget, by a person's presses: a day cell opens the day panel, the
// pet list's add button and the profile's edit button the pet form, the gear the backup and
// settings dialog; the consent dialog shows while the question is unanswered. The page also
// offers window.fixture.squarePhoto for checks of the photo square.
import "./fakeBridge";
import "../../../web/main.css";
import { StrictMode, useMemo, useState, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { addDays, currentDay } from "../../../web/data/days";
import type { DayString } from "../../../web/data/document";
import { CalendarIcon, PersonIcon } from "../../../web/data/icons";
import { useCareData } from "../../../web/data/useCareData";
import { DEFAULT_REMIND_HOUR, PREDICTION_DAYS, predictEvents, useToday } from "../../../web/schedule";
import { BackupPanel } from "../../../web/views/BackupPanel";
import { CarePanel } from "../../../web/views/CarePanel";
import { ConsentDialog } from "../../../web/views/ConsentDialog";
import { useConsent } from "../../../web/views/consent";
import { DayPanel } from "../../../web/views/DayPanel";
import { lastValue } from "../../../web/views/eventQueries";
import { MonthCalendar } from "../../../web/views/MonthCalendar";
import { PetForm } from "../../../web/views/PetForm";
import { PetList } from "../../../web/views/PetList";
import { ProfileView } from "../../../web/views/ProfileView";
import { SettingsPanel } from "../../../web/views/SettingsPanel";
import { squarePhoto } from "../../../web/views/squarePhoto";
import { BackupDialog } from "../../../web/widget/BackupDialog";
import { TitleBar } from "../../../web/widget/TitleBar";
import { dayEvents, fillInItems } from "../../../web/views/dayEntries";
import { selectedPetOf } from "../../../web/widget/widgetDerived";

declare global {
  interface Window {
    fixture: { squarePhoto: typeof squarePhoto };
  }
}
window.fixture = { squarePhoto };

const params = new URLSearchParams(location.search);
const view = params.get("view") ?? "calendar";
const WEEKS_MONTH: Record<string, string> = { "4": "2027-02", "5": "2026-12", "6": "2026-03" };

interface MonthValue {
  y: number;
  m: number;
}

function startMonth(): MonthValue {
  const text = params.get("month") ?? WEEKS_MONTH[params.get("weeks") ?? ""] ?? currentDay().slice(0, 7);
  const [y, m] = text.split("-").map(Number);
  return { y, m: m - 1 };
}

function Tabs({ on }: { on: "calendar" | "profile" }) {
  return (
    <div className="tabs" role="tablist">
      <button type="button" role="tab" aria-selected={on === "calendar"} className={on === "calendar" ? "on" : undefined}>
        <CalendarIcon size={15} /> Lịch
      </button>
      <button type="button" role="tab" aria-selected={on === "profile"} className={on === "profile" ? "on" : undefined}>
        <PersonIcon size={15} /> Hồ sơ
      </button>
    </div>
  );
}

const nothing = () => undefined;

function Fixture() {
  const care = useCareData();
  const { data, raw, ready, update } = care;
  const privacy = useConsent(data, ready, update);
  const today = useToday();
  const [month, setMonth] = useState(startMonth);
  const [selectedDay, setSelectedDay] = useState<DayString | undefined>(undefined);
  const [formMode, setFormMode] = useState<"add" | "edit" | undefined>(undefined);
  const [backupOpen, setBackupOpen] = useState(false);

  const pet = selectedPetOf(data);
  const petEvents = useMemo(() => (pet ? data.events.filter((e) => e.petId === pet.id) : []), [pet, data.events]);
  const predicted = useMemo(
    () => (pet ? predictEvents(pet, data.events, data.tasks, today, addDays(today, PREDICTION_DAYS)) : []),
    [pet, data.events, data.tasks, today],
  );
  if (!ready) return null;

  const onBackfill = (days: DayString[]) => {
    if (pet) care.addEvents(pet.id, fillInItems(pet, days));
  };

  let content: ReactNode = null;
  if (pet && view === "profile") {
    content = (
      <>
        <Tabs on="profile" />
        <ProfileView pet={pet} events={data.events} onEdit={() => setFormMode("edit")}>
          <CarePanel
            pet={pet}
            data={data}
            onUpdatePet={(patch) => care.updatePet(pet.id, patch)}
            onSaveTask={care.saveTask}
            onDeleteTask={care.deleteTask}
            onDoneTask={care.doneTask}
            onLogToday={(entry) => care.addEvent(pet.id, currentDay(), entry)}
            onBackfill={onBackfill}
          />
        </ProfileView>
      </>
    );
  } else if (pet) {
    content = (
      <>
        <Tabs on="calendar" />
        <MonthCalendar
          events={petEvents}
          month={month}
          onMonth={setMonth}
          selectedDay={selectedDay}
          onPickDay={setSelectedDay}
          predicted={predicted}
        />
        {selectedDay !== undefined && (
          <DayPanel
            key={selectedDay}
            pet={pet}
            day={selectedDay}
            events={dayEvents(petEvents, selectedDay)}
            onAdd={(entry) => care.addEvent(pet.id, selectedDay, entry)}
            onDelete={care.deleteEvent}
            onClose={() => setSelectedDay(undefined)}
            predicted={predicted.filter((p) => p.day === selectedDay)}
            petEvents={petEvents}
            onBackfill={onBackfill}
          />
        )}
      </>
    );
  }

  const editing = formMode === "edit" && pet !== undefined;
  return (
    <div className="widget">
      <TitleBar onTop onOpenBackup={() => setBackupOpen(true)} onTogglePin={nothing} onHide={nothing} onQuit={nothing} onDrag={nothing} />
      <div className="body">
        <PetList pets={data.pets} events={data.events} selectedId={pet?.id} onSelect={care.selectPet} onAdd={() => setFormMode("add")} />
        <div className="main">{content}</div>
      </div>
      {backupOpen && (
        <BackupDialog
          backup={<BackupPanel raw={raw} onMerge={care.mergeIn} onReplace={care.replaceAll} />}
          settings={
            <SettingsPanel
              privacy={privacy}
              remindHour={typeof raw.settings.remindHour === "number" ? raw.settings.remindHour : DEFAULT_REMIND_HOUR}
              onRemindHour={care.setRemindHour}
            />
          }
          onClose={() => setBackupOpen(false)}
        />
      )}
      {!privacy.consentAsked && <ConsentDialog onAnswer={privacy.setConsent} />}
      {formMode !== undefined && (
        <PetForm
          key={formMode}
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

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Fixture />
  </StrictMode>,
);
