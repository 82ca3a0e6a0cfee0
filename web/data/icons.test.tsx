// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, test } from "vitest";
import { BowlIcon, CloseIcon } from "./icons";
import { PawLogo } from "./PawLogo";

afterEach(cleanup);

describe("icons and logo", () => {
  test("an icon without properties: 18 px, text colour, stroke 1.7, hidden from assistive technology", () => {
    const svg = render(<CloseIcon />).container.querySelector("svg")!;
    expect(svg.getAttribute("width")).toBe("18");
    expect(svg.getAttribute("height")).toBe("18");
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("1.7");
    expect(svg.getAttribute("stroke-linecap")).toBe("round");
    expect(svg.getAttribute("stroke-linejoin")).toBe("round");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
  });

  test("the bowl's food dots take the icon's colour", () => {
    const svg = render(<BowlIcon color="#6f9a4c" size={24} strokeWidth={2} className="x" />).container.querySelector("svg")!;
    expect(svg.getAttribute("stroke")).toBe("#6f9a4c");
    expect(svg.getAttribute("color")).toBe("#6f9a4c");
    expect(svg.getAttribute("stroke-width")).toBe("2");
    expect(svg.getAttribute("class")).toBe("x");
    const dots = svg.querySelectorAll("circle[fill='currentColor']");
    expect(dots.length).toBe(3);
  });

  test("the logo without properties is 22 px and filled with the accent colour", () => {
    const svg = render(<PawLogo />).container.querySelector("svg")!;
    expect(svg.getAttribute("width")).toBe("22");
    expect(svg.getAttribute("fill")).toBe("#6f9a4c");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.querySelectorAll("ellipse").length).toBe(4);
  });
});
