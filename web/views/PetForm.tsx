// The dialog in which a pet is added or edited; it builds the record and hands it on, storing
// nothing itself.
import { useEffect, useId, useRef, useState, type ChangeEvent } from "react";
import { currentDay, nowIso } from "../data/days";
import type { Pet, Sex } from "../data/document";
import { BinIcon, CameraIcon, CloseIcon } from "../data/icons";
import { newId } from "../data/ids";
import type { PetInput } from "../data/operations";
import { PetAvatar } from "../data/PetAvatar";
import { SPECIES, speciesById } from "../data/petSpecies";
import { useToday } from "../schedule/useToday";
import { useEscapeToClose } from "./escapeKey";
import { parseMeasure } from "./parseMeasure";
import { PHOTO_UNREADABLE, squarePhoto } from "./squarePhoto";
import { useDialogFocus } from "./useDialogFocus";

export interface PetFormSave {
  pet: PetInput;
  weight?: number;
  length?: number;
}

export interface PetFormProps {
  initial?: Pet;
  currentWeight?: number;
  currentLength?: number;
  onSave: (save: PetFormSave) => void;
  onDelete?: () => void;
  onClose: () => void;
}

export const NAME_MISSING = "Nhập tên thú cưng";
export const BIRTH_IN_FUTURE = "Ngày sinh không được ở tương lai";

const SEXES: readonly [Sex, string][] = [
  ["male", "Đực"],
  ["female", "Cái"],
  ["unknown", "Chưa rõ"],
];

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const numberText = (value: unknown): string =>
  typeof value === "number" && Number.isFinite(value) ? String(value) : "";

function defaultFeedText(species: string): string {
  const days = speciesById(species).defaultFeedDays;
  return days === undefined ? "" : String(days);
}

/** The leading whole number of the field when it is above 0. */
function feedDays(field: string): number | undefined {
  const days = Number.parseInt(field, 10);
  return Number.isFinite(days) && days > 0 ? days : undefined;
}

interface Fields {
  name: string;
  species: string;
  morph: string;
  sex: Sex;
  birthDate: string;
  acquiredDate: string;
  weight: string;
  length: string;
  feed: string;
  prey: string;
  notes: string;
}

function startFields(initial: Pet | undefined, currentWeight?: number, currentLength?: number): Fields {
  if (!initial) {
    return {
      name: "",
      species: "snake",
      morph: "",
      sex: "unknown",
      birthDate: "",
      acquiredDate: "",
      weight: "",
      length: "",
      feed: defaultFeedText("snake"),
      prey: "",
      notes: "",
    };
  }
  const sex = initial.sex;
  return {
    name: text(initial.name),
    // An unknown species is kept as it stands until another one is chosen.
    species: text(initial.species) || "other",
    morph: text(initial.morph),
    sex: sex === "male" || sex === "female" ? sex : "unknown",
    birthDate: text(initial.birthDate),
    acquiredDate: text(initial.acquiredDate),
    weight: numberText(currentWeight),
    length: numberText(currentLength),
    // A pet without an interval keeps none unless one is typed.
    feed: numberText(initial.feedIntervalDays),
    prey: text(initial.prey),
    notes: text(initial.notes),
  };
}

export function PetForm({ initial, currentWeight, currentLength, onSave, onDelete, onClose }: PetFormProps) {
  const editing = initial !== undefined;
  const [fields, setFields] = useState(() => startFields(initial, currentWeight, currentLength));
  const [photo, setPhoto] = useState<string | undefined>(() => text(initial?.avatar) || undefined);
  const [error, setError] = useState("");
  const [confirming, setConfirming] = useState(false);
  const today = useToday();
  const box = useDialogFocus<HTMLDivElement>({ modal: true });
  useEscapeToClose("form", onClose);
  const nameField = useRef<HTMLInputElement>(null);
  const birthField = useRef<HTMLInputElement>(null);
  const photoButton = useRef<HTMLButtonElement>(null);
  const fileField = useRef<HTMLInputElement>(null);
  const lastPick = useRef(0);
  const ids = useId();

  useEffect(() => {
    if (!editing) nameField.current?.focus({ preventScroll: true });
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  const set = <K extends keyof Fields>(key: K, value: Fields[K]) => setFields((f) => ({ ...f, [key]: value }));
  const bind = (key: Exclude<keyof Fields, "species" | "sex">) => ({
    id: `${ids}-${key}`,
    value: fields[key],
    onChange: (e: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => set(key, e.target.value),
  });

  const chooseSpecies = (species: string) => {
    setFields((f) => ({ ...f, species, feed: editing ? f.feed : defaultFeedText(species) }));
  };

  // The error line stays in sight at the bottom of the body (see the stylesheet); the field at
  // fault takes the focus in the middle, clear of it.
  const refuse = (text: string, field: HTMLElement | null) => {
    setError(text);
    field?.focus({ preventScroll: true });
    field?.scrollIntoView?.({ block: "center" });
  };

  const pickPhoto = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.currentTarget;
    const file = input.files?.[0];
    // Cleared so that picking the same file again still reports a change.
    input.value = "";
    if (!file) return;
    const pick = ++lastPick.current;
    try {
      const picture = await squarePhoto(file);
      if (pick !== lastPick.current) return;
      setPhoto(picture);
      setError("");
    } catch (failure) {
      if (pick !== lastPick.current) return;
      refuse(failure instanceof Error && failure.message ? failure.message : PHOTO_UNREADABLE, photoButton.current);
    }
  };

  const save = () => {
    const name = fields.name.trim();
    if (name === "") return refuse(NAME_MISSING, nameField.current);
    if (fields.birthDate !== "" && fields.birthDate > currentDay()) return refuse(BIRTH_IN_FUTURE, birthField.current);

    // Editing starts from the stored record, so the fields this form does not show keep their values.
    const pet: Record<string, unknown> = initial ? { ...initial } : { id: newId(), createdAt: nowIso() };
    const values: Record<string, unknown> = {
      name,
      species: fields.species,
      morph: fields.morph.trim(),
      sex: fields.sex,
      birthDate: fields.birthDate,
      acquiredDate: fields.acquiredDate,
      feedIntervalDays: feedDays(fields.feed),
      prey: fields.prey.trim(),
      notes: fields.notes.trim(),
      avatar: photo,
    };
    for (const [key, value] of Object.entries(values)) {
      if (value === undefined || value === "") delete pet[key];
      else pet[key] = value;
    }

    const weight = parseMeasure(fields.weight);
    const length = parseMeasure(fields.length);
    onSave({
      pet: pet as unknown as PetInput,
      weight: weight !== undefined && weight !== currentWeight ? weight : undefined,
      length: length !== undefined && length !== currentLength ? length : undefined,
    });
  };

  const chosen = speciesById(fields.species).id;
  const openPicker = () => fileField.current?.click();

  return (
    <div
      className="modal-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        className="modal"
        role="dialog"
        aria-modal="true"
        aria-label={editing ? "Sửa thú cưng" : "Thêm thú cưng"}
        tabIndex={-1}
        ref={box}
      >
        <div className="modal-head">
          <span>{editing ? "Sửa hồ sơ" : "Thêm thú cưng"}</span>
          <button type="button" className="icon-btn" aria-label="Đóng" title="Đóng" onClick={onClose}>
            <CloseIcon size={16} />
          </button>
        </div>
        <div className="modal-body">
          <div className="avatar-pick">
            <button
              type="button"
              className="avatar-btn"
              title="Tải ảnh lên"
              aria-label="Tải ảnh lên"
              ref={photoButton}
              onClick={openPicker}
            >
              <PetAvatar pet={{ avatar: photo, species: fields.species, name: fields.name }} size={76} />
              <span className="cam">
                <CameraIcon size={14} />
              </span>
            </button>
            <div className="avatar-actions">
              <button type="button" className="link" onClick={openPicker}>
                Tải ảnh lên
              </button>
              {photo !== undefined && (
                <button type="button" className="link muted" onClick={() => setPhoto(undefined)}>
                  Dùng ảnh mặc định
                </button>
              )}
            </div>
            <input ref={fileField} type="file" accept="image/*" hidden tabIndex={-1} onChange={pickPhoto} />
          </div>
          <div className="form-grid">
            <label htmlFor={`${ids}-name`}>Tên</label>
            <input className="input" type="text" placeholder="vd: Mochi" ref={nameField} {...bind("name")} />

            <label id={`${ids}-species`}>Loài</label>
            <div className="species-pick" role="group" aria-labelledby={`${ids}-species`}>
              {SPECIES.map((s) => (
                <button
                  key={s.id}
                  type="button"
                  className={s.id === chosen ? "sp-chip on" : "sp-chip"}
                  title={s.label}
                  aria-pressed={s.id === chosen}
                  onClick={() => chooseSpecies(s.id)}
                >
                  <img src={s.avatar} alt="" width={22} height={22} draggable={false} />
                  {s.label}
                </button>
              ))}
            </div>

            <label htmlFor={`${ids}-morph`}>Giống / morph</label>
            <input className="input" type="text" placeholder="vd: Ball python Pastel" {...bind("morph")} />

            <label id={`${ids}-sex`}>Giới tính</label>
            <div className="seg wide" role="group" aria-labelledby={`${ids}-sex`}>
              {SEXES.map(([sex, label]) => (
                <button
                  key={sex}
                  type="button"
                  className={sex === fields.sex ? "on" : undefined}
                  aria-pressed={sex === fields.sex}
                  onClick={() => set("sex", sex)}
                >
                  {label}
                </button>
              ))}
            </div>

            <label htmlFor={`${ids}-birthDate`}>Ngày sinh</label>
            <input className="input" type="date" max={today} ref={birthField} {...bind("birthDate")} />

            <label htmlFor={`${ids}-acquiredDate`}>Nuôi từ</label>
            <input className="input" type="date" max={today} {...bind("acquiredDate")} />

            <label htmlFor={`${ids}-weight`}>Cân nặng (g)</label>
            <input className="input" type="text" inputMode="decimal" placeholder="vd: 1240" {...bind("weight")} />

            <label htmlFor={`${ids}-length`}>Chiều dài (cm)</label>
            <input className="input" type="text" inputMode="decimal" placeholder="vd: 96" {...bind("length")} />

            <label htmlFor={`${ids}-feed`}>Chu kỳ ăn (ngày)</label>
            <input className="input" type="number" min={1} {...bind("feed")} />

            <label htmlFor={`${ids}-prey`}>Thức ăn</label>
            <input className="input" type="text" placeholder="vd: Chuột đông lạnh size M" {...bind("prey")} />

            <label htmlFor={`${ids}-notes`}>Ghi chú</label>
            <textarea className="input" rows={2} {...bind("notes")} />
          </div>
          {error !== "" && (
            <div className="form-err" role="alert">
              {error}
            </div>
          )}
        </div>
        <div className="modal-foot">
          {onDelete &&
            (confirming ? (
              <button type="button" className="btn danger" onClick={onDelete}>
                Xoá hẳn {text(initial?.name)}?
              </button>
            ) : (
              <button type="button" className="btn ghost danger-text" onClick={() => setConfirming(true)}>
                <BinIcon size={15} /> Xoá
              </button>
            ))}
          <span className="grow" />
          <button type="button" className="btn ghost" onClick={onClose}>
            Huỷ
          </button>
          <button type="button" className="btn primary" onClick={save}>
            Lưu
          </button>
        </div>
      </div>
    </div>
  );
}
