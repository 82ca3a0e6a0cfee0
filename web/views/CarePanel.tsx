// One pet's care schedule: reminder switch, what is due today, a row per care item and own task,
// and the editor of own tasks.
import { useMemo, useState } from "react";
import { currentDay, currentTime } from "../data/days";
import type { CareDocument, CareItem, CareTask, Pet } from "../data/document";
import { newId } from "../data/ids";
import { BellIcon, PlusIcon } from "../data/icons";
import type { EventEntry, TaskInput } from "../data/operations";
import { inShell } from "../data/runMode";
import { requestNotificationPermission, useToday } from "../schedule";
import type { PredictedEvent } from "../schedule";
import { CareAddMenu } from "./CareAddMenu";
import { FeedRow, HumidityRow, ShedRow, TaskRow, VetRow } from "./CareRows";
import { careSchedule, itemsOff } from "./careSchedule";
import { CareTodayBox } from "./CareTodayBox";
import { NotificationPermissionDialog } from "./NotificationPermissionDialog";
import { TaskEditor } from "./TaskEditor";

export interface CarePanelProps {
  pet: Pet;
  /** The live view: its events and tasks are read. */
  data: CareDocument;
  onUpdatePet: (patch: Partial<Pet>) => void;
  onSaveTask: (task: TaskInput) => void;
  onDeleteTask: (taskId: string) => void;
  /** Logs that the task was done today. */
  onDoneTask: (task: CareTask) => void;
  /** Logs an event of this pet on the day of the press. */
  onLogToday: (entry: EventEntry) => void;
  /** Logs one filled-in meal on each of the days. */
  onBackfill: (days: string[]) => void;
}

export function CarePanel({ pet, data, onUpdatePet, onSaveTask, onDeleteTask, onDoneTask, onLogToday, onBackfill }: CarePanelProps) {
  const [editing, setEditing] = useState<TaskInput | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [askingPermission, setAskingPermission] = useState(false);
  // The editor, menu and dialog belong to the pet they were opened for; another pet starts closed.
  const [openedFor, setOpenedFor] = useState(pet.id);
  if (openedFor !== pet.id) {
    setOpenedFor(pet.id);
    setEditing(null);
    setMenuOpen(false);
    setAskingPermission(false);
  }
  const today = useToday();
  const { events, tasks } = data;
  const schedule = useMemo(() => careSchedule(pet, events, tasks, today), [pet, events, tasks, today]);
  const { profile, shedding, available } = schedule;
  const off = itemsOff(pet, available);
  const on = (item: CareItem) => available.includes(item) && !off.includes(item);
  const careOffList = (): CareItem[] => (Array.isArray(pet.careOff) ? pet.careOff : []);

  const removeItem = (item: CareItem) => onUpdatePet({ careOff: [...careOffList(), item] });
  const addItem = (item: CareItem) => {
    onUpdatePet({ careOff: careOffList().filter((x) => x !== item) });
    setMenuOpen(false);
  };
  const newTask = () => {
    setMenuOpen(false);
    setEditing({ id: newId(), petId: pet.id, name: "", everyDays: 7, startDate: currentDay() });
  };

  const toggleReminders = () => {
    if (pet.remind) {
      onUpdatePet({ remind: false });
      return;
    }
    if (!inShell) {
      onUpdatePet({ remind: true });
      return;
    }
    // A failed question leaves the switch off; the page's error handlers report the failure.
    void requestNotificationPermission().then((granted) => {
      if (granted) onUpdatePet({ remind: true });
      else setAskingPermission(true);
    });
  };

  const logToday = (item: PredictedEvent) => {
    const time = currentTime();
    if (item.type === "fed") onLogToday({ type: "fed", time, ...(pet.prey ? { text: pet.prey } : {}), qty: 1 });
    else if (item.type === "task") onLogToday({ type: "task", time, taskId: item.taskId, text: item.label });
    else onLogToday({ type: item.type, time });
  };

  return (
    <section className="card care">
      <div className="care-head">
        <span className="care-title">
          <BellIcon size={17} /> Lịch & nhắc nhở
        </span>
        <label className="toggle" title="Bật thông báo cho bé này">
          <input
            type="checkbox"
            role="switch"
            checked={pet.remind === true}
            aria-label={`Bật thông báo cho ${pet.name}`}
            onChange={toggleReminders}
          />
          <span className="track">
            <span className="thumb" />
          </span>
        </label>
      </div>
      {pet.remind !== true && <p className="care-hint">Bật để nhận thông báo cho các lịch bên dưới.</p>}
      {schedule.todayItems.length > 0 && <CareTodayBox pet={pet} items={schedule.todayItems} onDone={logToday} />}
      <ul className="care-list">
        {on("feed") && (
          <FeedRow feeding={schedule.feeding} gap={schedule.gap} today={today} onRemove={removeItem} onBackfill={onBackfill} />
        )}
        {on("vet") && <VetRow nextVisit={schedule.nextVisit} today={today} onRemove={removeItem} />}
        {on("shed") && (
          <ShedRow
            shedding={shedding}
            today={today}
            onRemove={removeItem}
            onCycleDays={(days) => onUpdatePet({ shedCycleDays: days })}
          />
        )}
        {on("humidity") && (
          <HumidityRow
            shedding={shedding}
            tip={profile.humidity?.tip}
            onRemove={removeItem}
            onLeadDays={(days) => onUpdatePet({ humidityLeadDays: days })}
            onAfterDays={(days) => onUpdatePet({ humidityAfterDays: days })}
          />
        )}
        {schedule.tasks.map(({ task, due, canDone }) => (
          <TaskRow
            key={task.id}
            task={task}
            due={due}
            canDone={canDone}
            today={today}
            onDone={onDoneTask}
            onEdit={(t) => {
              setMenuOpen(false);
              setEditing(t);
            }}
            onDelete={onDeleteTask}
          />
        ))}
      </ul>
      {editing ? (
        <TaskEditor
          key={editing.id}
          task={editing}
          onCancel={() => setEditing(null)}
          onSave={(task) => {
            onSaveTask(task);
            setEditing(null);
          }}
        />
      ) : menuOpen ? (
        <CareAddMenu off={off} onAddItem={addItem} onNewTask={newTask} onClose={() => setMenuOpen(false)} />
      ) : (
        <button type="button" className="btn ghost care-add" onClick={() => (off.length > 0 ? setMenuOpen(true) : newTask())}>
          <PlusIcon size={15} /> Thêm lịch
        </button>
      )}
      {askingPermission && (
        <NotificationPermissionDialog petId={pet.id} petName={pet.name} onClose={() => setAskingPermission(false)} />
      )}
    </section>
  );
}
