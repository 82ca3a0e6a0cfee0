// The one owner of the care document inside the page: loads it once, hands the views its live
// view, and performs every change as an operation that builds a new document and schedules its save.
import { useEffect, useMemo, useRef, useState } from "react";
import { trackEvent } from "../stats/stats";
import { currentDay, currentTime, nowIso } from "./days";
import { emptyCareDocument, type CareDocument, type CareTask, type DayString, type Pet } from "./document";
import { liveView, mergeCareDocuments } from "./merge";
import {
  appendEvents,
  makeEvent,
  measurementEvents,
  patchPet,
  removeEvent,
  removePet,
  removeTask,
  replaceRecords,
  storePet,
  storeTask,
  taskDoneEvent,
  withSettings,
  type DatedEntry,
  type EventEntry,
  type PetInput,
  type TaskInput,
} from "./operations";
import {
  disableSaving,
  flushSave,
  isSavingDisabled,
  scheduleSave,
  settledCareDocumentLoad,
  takeCareDocumentLoad,
  type LoadOutcome,
} from "./persistence";
import { inShell } from "./runMode";
import { snapshotNow } from "./transfer";

// A read-only run cannot take in a file or a backup: the change would live only until the page
// closes. The refusal says why, and that the data that could not be read is still where it was.
const NOTHING_WRITTEN = "Không nhập hay khôi phục được: dữ liệu đã lưu không đọc được, nên lần chạy này không ghi gì.";
export const SAVING_OFF = inShell
  ? `${NOTHING_WRITTEN} File mossfern.json vẫn còn nguyên trong thư mục dữ liệu của ứng dụng (com.nimbrel.mossfern).`
  : `${NOTHING_WRITTEN} Dữ liệu đó vẫn còn nguyên trong bộ nhớ của trình duyệt này.`;
export const NOT_LOADED = "Dữ liệu chưa tải xong, hãy thử lại.";

export interface CareOperations {
  update(change: (doc: CareDocument) => CareDocument): void;
  selectPet(petId: string): void;
  addEvent(petId: string, day: DayString, entry: EventEntry): void;
  addEvents(petId: string, items: readonly DatedEntry[]): void;
  deleteEvent(eventId: string): void;
  savePet(pet: PetInput, weight?: number, length?: number): void;
  deletePet(petId: string): void;
  updatePet(petId: string, patch: Partial<Pet>): void;
  saveTask(task: TaskInput): void;
  deleteTask(taskId: string): void;
  doneTask(task: CareTask, day?: DayString): void;
  setRemindHour(hour: number): void;
  mergeIn(incoming: CareDocument): Promise<void>;
  replaceAll(incoming: CareDocument): Promise<void>;
}

export interface CareData extends CareOperations {
  data: CareDocument;
  raw: CareDocument;
  ready: boolean;
  notice: string | undefined;
  dismissNotice(): void;
}

interface HookState {
  raw: CareDocument;
  ready: boolean;
  notice: string | undefined;
}

/** The hook's state for the load's outcome; the empty start document while there is none. */
function loadedState(outcome: LoadOutcome | undefined): HookState {
  if (!outcome) return { raw: emptyCareDocument(), ready: false, notice: undefined };
  // Before the document is shown; calling it again is harmless.
  if (outcome.readOnly) disableSaving();
  return { raw: outcome.data, ready: true, notice: outcome.notice };
}

function loadedLists(outcome: LoadOutcome | undefined) {
  return outcome?.live ? { raw: outcome.data, live: outcome.live } : undefined;
}

export function useCareData(): CareData {
  // A load that finished before the layout mounted is shown in the first render.
  const [start] = useState(settledCareDocumentLoad);
  const [state, setState] = useState<HookState>(() => loadedState(start));
  /** The newest document: each change starts from the one before, rendered or not. */
  const newest = useRef(state.raw);
  /** The document as last rendered, which decides whether a saved record is new. */
  const rendered = useRef(state.raw);
  rendered.current = state.raw;
  const isReady = useRef(state.ready);
  const loadStarted = useRef(false);
  /** The live view that the load gathered, good for as long as the loaded lists stay. */
  const loaded = useRef<{ raw: CareDocument; live: CareDocument } | undefined>(loadedLists(start));

  useEffect(() => {
    // Once per mount, also when a development re-mount runs the effect twice.
    if (loadStarted.current) return;
    loadStarted.current = true;
    const load = takeCareDocumentLoad();
    if (start) return; // that load is the one already shown
    void load.then((outcome) => {
      const next = loadedState(outcome);
      loaded.current = loadedLists(outcome);
      newest.current = next.raw;
      isReady.current = true;
      setState(next);
    });
  }, [start]);

  const operations = useMemo<CareOperations>(() => {
    // Before the load has finished the page holds the empty start document; a change to it
    // would be saved over the stored one, so changes then are ignored.
    const apply = (change: (doc: CareDocument) => CareDocument): boolean => {
      if (!isReady.current) return false;
      const next = change(newest.current);
      newest.current = next;
      setState((s) => ({ ...s, raw: next }));
      scheduleSave(next);
      return true;
    };
    // Done only once written: a change that cannot be stored is taken back (unless the user has
    // changed the document since) and fails, so that it is never reported as made.
    const applyStored = async (change: (doc: CareDocument) => CareDocument): Promise<void> => {
      const before = newest.current;
      apply(change);
      const applied = newest.current;
      try {
        await flushSave();
      } catch (failure) {
        if (newest.current === applied) apply(() => before);
        throw failure;
      }
    };
    const isNewPet = (id: string) => !rendered.current.pets.some((p) => p.id === id);
    const isNewTask = (id: string) => !rendered.current.tasks.some((t) => t.id === id);
    const checkWritable = () => {
      if (!isReady.current) throw new Error(NOT_LOADED);
      if (isSavingDisabled()) throw new Error(SAVING_OFF);
    };

    return {
      update: (change) => void apply(change),
      selectPet: (petId) => void apply((doc) => withSettings(doc, { selectedPetId: petId })),
      addEvent: (petId, day, entry) => {
        if (!apply((doc) => appendEvents(doc, [makeEvent(petId, day, entry, nowIso())]))) return;
        trackEvent("log_event", { type: entry.type, today: day === currentDay() });
      },
      addEvents: (petId, items) => {
        if (items.length === 0 || !isReady.current) return;
        trackEvent("backfill", { count: items.length });
        const at = nowIso();
        apply((doc) => appendEvents(doc, items.map((item) => makeEvent(petId, item.date, item.e, at))));
      },
      deleteEvent: (eventId) => void apply((doc) => removeEvent(doc, eventId, nowIso())),
      savePet: (pet, weight, length) => {
        if (!isReady.current) return;
        const at = nowIso();
        const stored = { ...pet, updatedAt: at } as Pet;
        const events = measurementEvents(pet.id, { weight, length }, currentDay(), currentTime(), at);
        trackEvent(isNewPet(pet.id) ? "pet_added" : "pet_edited", {
          species: pet.species,
          custom_photo: typeof pet.avatar === "string" && pet.avatar !== "",
        });
        apply((doc) => storePet(doc, stored, events));
      },
      deletePet: (petId) => {
        if (!isReady.current) return;
        trackEvent("pet_deleted");
        const at = nowIso();
        apply((doc) => removePet(doc, petId, at));
      },
      updatePet: (petId, patch) => void apply((doc) => patchPet(doc, petId, patch, nowIso())),
      saveTask: (task) => {
        if (!isReady.current) return;
        if (isNewTask(task.id)) trackEvent("schedule_added", { repeat: !!task.everyDays });
        const stored = { ...task, updatedAt: nowIso() } as CareTask;
        apply((doc) => storeTask(doc, stored));
      },
      deleteTask: (taskId) => void apply((doc) => removeTask(doc, taskId, nowIso())),
      doneTask: (task, day) => {
        if (!isReady.current) return;
        trackEvent("schedule_done");
        const event = taskDoneEvent(task, day ?? currentDay(), currentTime(), nowIso());
        apply((doc) => appendEvents(doc, [event]));
      },
      setRemindHour: (hour) => void apply((doc) => withSettings(doc, { remindHour: hour })),
      mergeIn: async (incoming) => {
        checkWritable();
        await snapshotNow("merge");
        trackEvent("import_backup", { mode: "merge" });
        await applyStored((doc) => mergeCareDocuments(doc, incoming));
      },
      replaceAll: async (incoming) => {
        checkWritable();
        await snapshotNow("restore");
        trackEvent("restore_backup");
        await applyStored((doc) => replaceRecords(doc, incoming));
      },
    };
  }, []);

  // The live lists are kept while the document's own lists stay the same: a change of the
  // settings alone (selecting a pet, a window move, the statistics answer) then keeps every memo
  // and schedule index keyed by them instead of filtering and indexing every event again.
  const { pets, events, tasks } = state.raw;
  const lists = useMemo(() => {
    const known = loaded.current;
    if (known && known.raw.pets === pets && known.raw.events === events && known.raw.tasks === tasks) return known.live;
    loaded.current = undefined;
    return liveView({ ...emptyCareDocument(), pets, events, tasks });
  }, [pets, events, tasks]);
  const data = useMemo(
    () => ({ ...state.raw, pets: lists.pets, events: lists.events, tasks: lists.tasks }),
    [state.raw, lists],
  );
  const dismissNotice = () => setState((s) => ({ ...s, notice: undefined }));

  return { ...operations, data, raw: state.raw, ready: state.ready, notice: state.notice, dismissNotice };
}
