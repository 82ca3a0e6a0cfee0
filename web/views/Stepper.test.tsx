// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Stepper } from "./Stepper";

afterEach(cleanup);

describe("Stepper", () => {
  it.each([
    // value, minus disabled, plus disabled, what minus hands, what plus hands
    [5, true, false, undefined, 6],
    [35, false, false, 34, 36],
    [120, false, true, 119, undefined],
    // A stored value beyond the bounds is brought back by the first press.
    [3, true, false, undefined, 5],
    [130, false, true, 120, undefined],
  ])("at %i within 5 to 120", async (value, minusOff, plusOff, down, up) => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(<Stepper value={value} min={5} max={120} label="Chu kỳ lột da" onChange={onChange} />);
    expect(screen.getByRole("group", { name: "Chu kỳ lột da" }).textContent).toBe(`−${value}+`);
    const minus = screen.getByRole("button", { name: "Chu kỳ lột da: giảm" }) as HTMLButtonElement;
    const plus = screen.getByRole("button", { name: "Chu kỳ lột da: tăng" }) as HTMLButtonElement;
    expect([minus.disabled, plus.disabled]).toEqual([minusOff, plusOff]);
    await user.click(minus);
    await user.click(plus);
    expect(onChange.mock.calls.map(([n]) => n)).toEqual([down, up].filter((n) => n !== undefined));
  });
});
