// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useEscapeToClose, type EscapeLayer } from "./escapeKey";

afterEach(cleanup);

interface Part {
  name: string;
  layer: EscapeLayer;
  /** Without a close operation it takes the press and stays. */
  stays?: boolean;
}

function Closable({ part, onClose }: { part: Part; onClose: () => void }) {
  useEscapeToClose(part.layer, part.stays ? undefined : onClose);
  return <div role="dialog" aria-label={part.name} />;
}

/** Opens `parts` in the given order, as a person would one after another. */
function Stack({ parts }: { parts: Part[] }) {
  const [open, setOpen] = useState(parts.map((p) => p.name));
  return (
    <>
      {parts
        .filter((p) => open.includes(p.name))
        .map((p) => (
          <Closable key={p.name} part={p} onClose={() => setOpen((names) => names.filter((n) => n !== p.name))} />
        ))}
    </>
  );
}

const openNames = () => [...document.querySelectorAll("[role=dialog]")].map((el) => el.getAttribute("aria-label"));

const day: Part = { name: "day", layer: "sheet" };
const form: Part = { name: "form", layer: "form" };
const backup: Part = { name: "backup", layer: "dialog" };
const consent: Part = { name: "consent", layer: "dialog", stays: true };

describe("the Escape key", () => {
  // Whatever order they opened in, each press closes the topmost: dialog, then form, then sheet.
  const cases: { opened: Part[]; closes: string[] }[] = [
    { opened: [day, form, backup], closes: ["backup", "form", "day"] },
    { opened: [backup, form, day], closes: ["backup", "form", "day"] },
    { opened: [form, day], closes: ["form", "day"] },
    { opened: [day, backup], closes: ["backup", "day"] },
  ];
  for (const { opened, closes } of cases) {
    it(`closes ${closes.join(", ")} one per press when opened as ${opened.map((p) => p.name).join(", ")}`, async () => {
      const user = userEvent.setup();
      render(<Stack parts={opened} />);
      const left = opened.map((p) => p.name);
      for (const name of closes) {
        await user.keyboard("{Escape}");
        left.splice(left.indexOf(name), 1);
        expect(openNames().sort()).toEqual([...left].sort());
      }
      await user.keyboard("{Escape}");
      expect(openNames()).toEqual([]);
    });
  }

  it("is taken by a dialog that only its own buttons close, so nothing under it closes", async () => {
    const user = userEvent.setup();
    render(<Stack parts={[day, form, consent]} />);
    await user.keyboard("{Escape}{Escape}");
    expect(openNames().sort()).toEqual(["consent", "day", "form"]);
  });

  it("leaves a press that a field inside took for itself", async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    function Field() {
      useEscapeToClose("form", onClose);
      return <input aria-label="Tên" onKeyDown={(e) => e.key === "Escape" && e.preventDefault()} />;
    }
    const view = render(<Field />);
    await user.click(view.getByRole("textbox"));
    await user.keyboard("{Escape}");
    expect(onClose).not.toHaveBeenCalled();
    await user.click(document.body);
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
