// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { useDialogFocus } from "./useDialogFocus";

function Box({ withField }: { withField: boolean }) {
  const ref = useDialogFocus<HTMLDivElement>();
  return (
    <div ref={ref} role="dialog" aria-label="Hộp" tabIndex={-1}>
      {withField && <input aria-label="Tên" autoFocus />}
    </div>
  );
}

function Opener({ withField }: { withField: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(!open)}>Mở</button>
      {open && <Box withField={withField} />}
      {open && <button onClick={() => setOpen(false)}>Đóng</button>}
    </>
  );
}

afterEach(cleanup);

describe("dialog focus", () => {
  it("moves focus into the box on opening and back to the opener on closing", async () => {
    const user = userEvent.setup();
    render(<Opener withField={false} />);
    await user.click(screen.getByRole("button", { name: "Mở" }));
    expect(document.activeElement).toBe(screen.getByRole("dialog"));
    await user.click(screen.getByRole("button", { name: "Đóng" }));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Mở" }));
  });

  it("leaves focus on a field that the box focuses itself", async () => {
    const user = userEvent.setup();
    render(<Opener withField />);
    await user.click(screen.getByRole("button", { name: "Mở" }));
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Tên" }));
  });
});
