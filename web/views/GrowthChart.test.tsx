// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { addDays, formatDayShort } from "../data/days";
import { GrowthChart } from "./GrowthChart";

afterEach(cleanup);

const ticks = (chart: Element) => [...chart.querySelectorAll("text.chart-tick")].map((t) => t.textContent);
const dots = (chart: Element) => [...chart.querySelectorAll("circle")];

describe("GrowthChart", () => {
  it.each([
    ["g", "Chưa có số đo. Ghi “Cân nặng” trên lịch để xem biểu đồ."],
    ["cm", "Chưa có số đo. Ghi “Chiều dài” trên lịch để xem biểu đồ."],
  ])("asks for a first measurement in %s", (unit, message) => {
    render(<GrowthChart points={[]} unit={unit} color="#000" />);
    expect(screen.queryByRole("img")).toBeNull();
    expect(screen.getByText(message)).toBeTruthy();
  });

  it("scales the line to the range widened by 15 % and writes the ticks", () => {
    render(
      <GrowthChart
        points={[
          { date: "2026-03-01", value: 100 },
          { date: "2026-03-11", value: 200 },
        ]}
        unit="g"
        color="#6f9a4c"
      />,
    );
    const chart = screen.getByRole("img", { name: "Biểu đồ" });
    expect([chart.getAttribute("width"), chart.getAttribute("height")]).toEqual(["380", "120"]);
    const [area, line] = chart.querySelectorAll("path");
    expect(line.getAttribute("d")).toBe("M44.0 89.6 L362.0 20.4");
    expect(area.getAttribute("d")).toBe("M44.0 89.6 L362.0 20.4 L362.0 100.0 L44.0 100.0 Z");
    expect(ticks(chart)).toEqual(["85.0 g", "150 g", "215 g", "1/3", "11/3"]);
    expect(dots(chart).map((d) => d.textContent)).toEqual(["1/3: 100 g", "11/3: 200 g"]);
  });

  it.each([
    [85, "g", ["79.5 g", "85.0 g", "90.5 g"]],
    [2, "cm", ["0.7 cm", "2.0 cm", "3.3 cm"]],
    [0.5, "cm", ["0.0 cm", "0.9 cm", "1.8 cm"]],
    [1250, "g", ["1.169 g", "1.250 g", "1.331 g"]],
  ])("draws one measurement of %d in the middle, with room of 5 %% (at least 1) around it", (value, unit, expected) => {
    render(<GrowthChart points={[{ date: "2026-03-05", value }]} unit={unit} color="#000" width={300} />);
    const chart = screen.getByRole("img");
    expect(dots(chart).map((d) => d.getAttribute("cx"))).toEqual(["163"]);
    expect(ticks(chart)).toEqual([...expected, "5/3"]);
  });

  it.each([
    // Value labels of three or four digits fit in front of the usual 44 px margin.
    ["a 1,250 g snake", [1250], "g", 44, ["1.169 g", "1.250 g", "1.331 g"]],
    ["a 99.5 cm lizard", [99.5], "cm", 44, ["93.0 cm", "99.5 cm", "106 cm"]],
    // Five digits do not: the margin grows until the widest label is whole.
    ["a single 12,345 g dog", [12345], "g", 50, ["11.543 g", "12.345 g", "13.147 g"]],
    ["a 34 kg dog", [33500, 34180], "g", 50, ["33.398 g", "33.840 g", "34.282 g"]],
  ])("%s: the plot starts where every value label fits", (_name, values, unit, left, labels) => {
    const points = values.map((value, i) => ({ date: addDays("2026-03-01", i), value }));
    render(<GrowthChart points={points} unit={unit} color="#000" />);
    const chart = screen.getByRole("img");
    const valueLabels = [...chart.querySelectorAll("text.chart-tick")].filter((t) => t.textContent?.endsWith(` ${unit}`));
    expect(valueLabels.map((t) => t.textContent)).toEqual(labels);
    for (const label of valueLabels) expect(label.getAttribute("x")).toBe(String(left - 6));
    for (const grid of chart.querySelectorAll("line")) expect(grid.getAttribute("x1")).toBe(String(left));
    const firstX = values.length === 1 ? left + (380 - left - 18) / 2 : left;
    expect(Number(dots(chart)[0].getAttribute("cx"))).toBeCloseTo(firstX, 6);
  });

  it.each([
    // 26 daily weighings: the step label 24 stands one day before the last and is left out.
    [26, [0, 6, 12, 18, 25]],
    [30, [0, 6, 12, 18, 24, 29]],
    [6, [0, 2, 4, 5]],
  ])("of %d daily weighings labels the dates at %j, none touching the last", (count, expected) => {
    const points = Array.from({ length: count }, (_, i) => ({ date: addDays("2026-02-10", i), value: 800 + i }));
    render(<GrowthChart points={points} unit="g" color="#000" />);
    const chart = screen.getByRole("img");
    const labels = [...chart.querySelectorAll("text.chart-tick")].filter((t) => !t.textContent?.endsWith(" g"));
    expect(labels.map((t) => t.textContent)).toEqual(expected.map((i) => formatDayShort(points[i].date)));
  });

  it("labels every sixth of 30 days and the last", () => {
    const points = Array.from({ length: 30 }, (_, i) => ({ date: addDays("2026-01-01", i), value: 50 + i }));
    render(<GrowthChart points={points} unit="g" color="#000" />);
    const chart = screen.getByRole("img");
    expect(dots(chart)).toHaveLength(30);
    const picked = [0, 6, 12, 18, 24, 29].map((i) => ({ x: dots(chart)[i].getAttribute("cx"), day: points[i].date }));
    const labels = [...chart.querySelectorAll("text.chart-tick")].filter((t) => !t.textContent?.endsWith(" g"));
    expect(labels.map((t) => [t.getAttribute("x"), t.textContent])).toEqual(
      picked.map(({ x, day }) => [x, `${Number(day.slice(8))}/${Number(day.slice(5, 7))}`]),
    );
  });
});
