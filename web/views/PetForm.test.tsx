// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Pet } from "../data/document";
import { PetForm, type PetFormProps } from "./PetForm";

const photo = vi.hoisted(() => ({ squarePhoto: vi.fn<(file: Blob) => Promise<string>>() }));
vi.mock("./squarePhoto", async (original) => ({ ...(await original<object>()), squarePhoto: photo.squarePhoto }));

beforeEach(() => {
  photo.squarePhoto.mockReset();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 10, 9, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const stored: Pet = {
  id: "p1",
  name: "Mochi",
  species: "snake",
  morph: "Pastel",
  sex: "female",
  birthDate: "2023-05-01",
  feedIntervalDays: 10,
  prey: "Chuột",
  createdAt: "2024-01-01T00:00:00.000Z",
  updatedAt: "2025-01-01T00:00:00.000Z",
  remind: true,
  careOff: ["vet"],
  shedCycleDays: 40,
  humidityLeadDays: 5,
  humidityAfterDays: 2,
};

function open(props: Partial<PetFormProps> = {}) {
  const onSave = vi.fn();
  const onClose = vi.fn();
  const view = render(<PetForm onSave={onSave} onClose={onClose} {...props} />);
  return { onSave, onClose, view, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const saved = (onSave: ReturnType<typeof vi.fn>) => {
  expect(onSave).toHaveBeenCalledTimes(1);
  return onSave.mock.calls[0][0] as { pet: Record<string, unknown>; weight?: number; length?: number };
};
const error = () => document.querySelector(".form-err")?.textContent;

describe("PetForm adding", () => {
  it("opens empty on the snake, its feeding interval and the name field focused", () => {
    open();
    const dialog = screen.getByRole("dialog", { name: "Thêm thú cưng" });
    expect(dialog.querySelector(".modal-head")?.textContent).toBe("Thêm thú cưng");
    expect(document.activeElement).toBe(field("Tên"));
    expect(field("Tên").placeholder).toBe("vd: Mochi");
    expect(field("Chu kỳ ăn (ngày)").value).toBe("7");
    expect(screen.getByRole("button", { name: "Rắn" }).className).toBe("sp-chip on");
    expect(screen.getByRole("button", { name: "Chưa rõ" }).className).toBe("on");
    expect(field("Ngày sinh").max).toBe("2026-03-10");
    expect(field("Nuôi từ").max).toBe("2026-03-10");
    expect(screen.queryByRole("button", { name: /Xoá/ })).toBeNull();
    expect(screen.queryByRole("button", { name: "Dùng ảnh mặc định" })).toBeNull();
    expect([...dialog.querySelectorAll(".species-pick button")].map((b) => b.getAttribute("title"))).toEqual([
      "Rắn", "Thằn lằn", "Rùa", "Ếch", "Mèo", "Chó", "Chim", "Thỏ", "Hamster", "Cá", "Khác",
    ]);
  });

  it.each(["", "   "])("refuses the name %j and keeps the form open", async (name) => {
    const { onSave, user } = open();
    if (name) await user.type(field("Tên"), name);
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(error()).toBe("Nhập tên thú cưng");
    expect(onSave).not.toHaveBeenCalled();
  });

  it("refuses a birth day after today, then saves once it is fixed", async () => {
    const { onSave, user } = open();
    await user.type(field("Tên"), "Mochi");
    fireEvent.change(field("Ngày sinh"), { target: { value: "2026-03-11" } });
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(error()).toBe("Ngày sinh không được ở tương lai");
    expect(onSave).not.toHaveBeenCalled();
    expect(field("Tên").value).toBe("Mochi");
    fireEvent.change(field("Ngày sinh"), { target: { value: "2026-03-10" } });
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave).pet.birthDate).toBe("2026-03-10");
  });

  it("gives the focus to the field at fault with each refusal", async () => {
    const { user } = open();
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(document.activeElement).toBe(field("Tên"));
    await user.type(field("Tên"), "Mochi");
    fireEvent.change(field("Ngày sinh"), { target: { value: "2026-03-11" } });
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(document.activeElement).toBe(field("Ngày sinh"));
    photo.squarePhoto.mockRejectedValueOnce(new Error("Không đọc được ảnh"));
    await userEvent.upload(document.querySelector('input[type="file"]') as HTMLInputElement, new File(["x"], "a.png", { type: "image/png" }));
    await waitFor(() => expect(error()).toBe("Không đọc được ảnh"));
    expect(document.activeElement).toBe(document.querySelector(".avatar-btn"));
  });

  it("builds a new record from the trimmed fields, in the record's order", async () => {
    const { onSave, user } = open();
    await user.type(field("Tên"), "  Mochi ");
    await user.click(screen.getByRole("button", { name: "Thằn lằn" }));
    await user.type(field("Giống / morph"), " Leopard gecko ");
    await user.click(screen.getByRole("button", { name: "Đực" }));
    fireEvent.change(field("Ngày sinh"), { target: { value: "2025-06-01" } });
    fireEvent.change(field("Nuôi từ"), { target: { value: "2025-08-15" } });
    await user.type(field("Cân nặng (g)"), "1.240");
    await user.type(field("Chiều dài (cm)"), "12,5");
    await user.type(field("Thức ăn"), " Dế ");
    await user.type(field("Ghi chú"), " Hiền ");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const { pet, weight, length } = saved(onSave);
    expect(pet).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/),
      createdAt: new Date(2026, 2, 10, 9, 30).toISOString(),
      name: "Mochi",
      species: "lizard",
      morph: "Leopard gecko",
      sex: "male",
      birthDate: "2025-06-01",
      acquiredDate: "2025-08-15",
      feedIntervalDays: 2,
      prey: "Dế",
      notes: "Hiền",
    });
    expect(Object.keys(pet).slice(0, 4)).toEqual(["id", "createdAt", "name", "species"]);
    expect([weight, length]).toEqual([1.24, 12.5]);
  });

  it("follows the chosen species' feeding interval; none for other", async () => {
    const { onSave, user } = open();
    await user.type(field("Tên"), "Miu");
    await user.click(screen.getByRole("button", { name: "Mèo" }));
    expect(field("Chu kỳ ăn (ngày)").value).toBe("1");
    await user.click(screen.getByRole("button", { name: "Khác" }));
    expect(field("Chu kỳ ăn (ngày)").value).toBe("");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const { pet, weight, length } = saved(onSave);
    expect(pet.species).toBe("other");
    expect(pet).not.toHaveProperty("feedIntervalDays");
    expect(pet).not.toHaveProperty("morph");
    expect([weight, length]).toEqual([undefined, undefined]);
  });
});

describe("PetForm editing", () => {
  it("starts from the pet and its latest measurements, the dialog taking focus", () => {
    open({ initial: stored, currentWeight: 1240.5, currentLength: 96 });
    const dialog = screen.getByRole("dialog", { name: "Sửa thú cưng" });
    expect(dialog.querySelector(".modal-head")?.textContent).toBe("Sửa hồ sơ");
    expect(document.activeElement).toBe(dialog);
    expect(
      ["Tên", "Giống / morph", "Ngày sinh", "Nuôi từ", "Cân nặng (g)", "Chiều dài (cm)", "Chu kỳ ăn (ngày)", "Thức ăn", "Ghi chú"].map(
        (label) => field(label).value,
      ),
    ).toEqual(["Mochi", "Pastel", "2023-05-01", "", "1240.5", "96", "10", "Chuột", ""]);
    expect(screen.getByRole("button", { name: "Cái" }).className).toBe("on");
  });

  it("keeps the fields it does not show and the record's identity", async () => {
    const { onSave, user } = open({ initial: stored, currentWeight: 1240 });
    await user.clear(field("Tên"));
    await user.type(field("Tên"), "Mochi Bé");
    await user.click(screen.getByRole("button", { name: "Mèo" }));
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const { pet, weight } = saved(onSave);
    expect(pet).toEqual({ ...stored, name: "Mochi Bé", species: "cat" });
    expect(Object.keys(pet)).toEqual(Object.keys(stored));
    expect(weight).toBeUndefined();
  });

  it("keeps a species this page does not know until another is chosen", async () => {
    const { onSave, user } = open({ initial: { ...stored, species: "dragon" } });
    expect(screen.getByRole("button", { name: "Khác" }).className).toBe("sp-chip on");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave).pet.species).toBe("dragon");
  });

  it("removes a field that was emptied", async () => {
    const { onSave, user } = open({ initial: stored });
    await user.clear(field("Giống / morph"));
    await user.clear(field("Thức ăn"));
    await user.clear(field("Chu kỳ ăn (ngày)"));
    fireEvent.change(field("Ngày sinh"), { target: { value: "" } });
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const { pet } = saved(onSave);
    for (const key of ["morph", "prey", "feedIntervalDays", "birthDate"]) expect(pet).not.toHaveProperty(key);
    expect(pet.remind).toBe(true);
  });

  it("leaves a pet without a feeding interval without one", async () => {
    const { feedIntervalDays: _, ...noInterval } = stored;
    const { onSave, user } = open({ initial: noInterval });
    expect(field("Chu kỳ ăn (ngày)").value).toBe("");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave).pet).not.toHaveProperty("feedIntervalDays");
  });

  it.each([
    ["the same weight", "1240", undefined],
    ["the same weight with a comma", "1240,0", undefined],
    ["an empty field", "", undefined],
    ["an unreadable text", "nặng", undefined],
    ["a new weight", "1250,5", 1250.5],
  ])("logs a weighing only for a new weight: %s", async (_name, typed, weight) => {
    const { onSave, user } = open({ initial: stored, currentWeight: 1240, currentLength: 96 });
    await user.clear(field("Cân nặng (g)"));
    if (typed) await user.type(field("Cân nặng (g)"), typed);
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave)).toMatchObject({ weight, length: undefined });
  });

  it("deletes in two presses, naming the pet by its stored name", async () => {
    const onDelete = vi.fn();
    const { onSave, user } = open({ initial: stored, onDelete });
    await user.clear(field("Tên"));
    await user.type(field("Tên"), "Tên mới");
    const first = screen.getByRole("button", { name: "Xoá" });
    expect(first.className).toBe("btn ghost danger-text");
    expect(first.textContent).toBe(" Xoá");
    await user.click(first);
    expect(onDelete).not.toHaveBeenCalled();
    const second = screen.getByRole("button", { name: "Xoá hẳn Mochi?" });
    expect(second.className).toBe("btn danger");
    await user.click(second);
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("PetForm photo", () => {
  const pick = (name: string, type = "image/png") => {
    const input = document.querySelector('input[type="file"]') as HTMLInputElement;
    expect(input.accept).toBe("image/*");
    return userEvent.upload(input, new File(["x"], name, { type }), { applyAccept: false });
  };
  const avatar = () => screen.getByRole("img", { name: /Mochi|^$/ }) as HTMLImageElement;

  it("takes a picked picture, replaces it on a later pick and drops it for the species picture", async () => {
    photo.squarePhoto.mockResolvedValueOnce("data:image/jpeg;base64,ONE").mockResolvedValueOnce("data:image/jpeg;base64,TWO");
    const { onSave, user } = open({ initial: stored });
    const speciesPicture = avatar().src;
    await pick("a.png");
    await waitFor(() => expect(avatar().src).toBe("data:image/jpeg;base64,ONE"));
    await pick("b.png");
    await waitFor(() => expect(avatar().src).toBe("data:image/jpeg;base64,TWO"));
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave).pet.avatar).toBe("data:image/jpeg;base64,TWO");
    await user.click(screen.getByRole("button", { name: "Dùng ảnh mặc định" }));
    expect(avatar().src).toBe(speciesPicture);
    expect(screen.queryByRole("button", { name: "Dùng ảnh mặc định" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(onSave.mock.calls[1][0].pet).not.toHaveProperty("avatar");
  });

  it("reports a file it cannot read and keeps the photo it had; a good pick clears the message", async () => {
    const { onSave, user } = open({ initial: { ...stored, avatar: "data:image/jpeg;base64,OLD" } });
    photo.squarePhoto.mockRejectedValueOnce(new Error("Không đọc được ảnh"));
    await pick("notes.txt", "text/plain");
    await waitFor(() => expect(error()).toBe("Không đọc được ảnh"));
    expect(avatar().src).toBe("data:image/jpeg;base64,OLD");
    photo.squarePhoto.mockResolvedValueOnce("data:image/jpeg;base64,NEW");
    await pick("c.png");
    await waitFor(() => expect(error()).toBeUndefined());
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(saved(onSave).pet.avatar).toBe("data:image/jpeg;base64,NEW");
  });

  it("keeps the later of two picks when the earlier one finishes last", async () => {
    let finishFirst: (url: string) => void = () => undefined;
    photo.squarePhoto
      .mockImplementationOnce(() => new Promise((resolve) => (finishFirst = resolve)))
      .mockResolvedValueOnce("data:image/jpeg;base64,SECOND");
    open({ initial: stored });
    await pick("slow.png");
    await pick("fast.png");
    await waitFor(() => expect(avatar().src).toBe("data:image/jpeg;base64,SECOND"));
    finishFirst("data:image/jpeg;base64,FIRST");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(avatar().src).toBe("data:image/jpeg;base64,SECOND");
  });

  it("opens the file chooser from the round button and the link", async () => {
    const { user } = open();
    const input = document.querySelector('input[type="file"]') as HTMLInputElement;
    const click = vi.spyOn(input, "click");
    for (const button of screen.getAllByRole("button", { name: "Tải ảnh lên" })) await user.click(button);
    expect(click).toHaveBeenCalledTimes(2);
    fireEvent.change(input, { target: { files: [] } });
    expect(photo.squarePhoto).not.toHaveBeenCalled();
  });
});

describe("PetForm closing", () => {
  it("closes from the backdrop itself, Escape, the close button and Huỷ, never from inside the box", async () => {
    const { onClose, onSave, view, user } = open({ initial: stored });
    fireEvent.mouseDown(screen.getByRole("dialog"));
    fireEvent.mouseDown(field("Tên"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(view.container.querySelector(".modal-backdrop")!);
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("button", { name: "Đóng" }));
    await user.click(screen.getByRole("button", { name: "Huỷ" }));
    expect(onClose).toHaveBeenCalledTimes(4);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("gives focus back to the button that opened it", () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const { view } = open();
    expect(document.activeElement).toBe(field("Tên"));
    view.unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
