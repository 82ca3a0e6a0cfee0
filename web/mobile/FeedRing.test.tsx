// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { FeedStatus } from "../schedule";
import { FeedRing } from "./FeedRing";

afterEach(cleanup);

function ring(status: FeedStatus, interval?: number, size?: number) {
  render(<FeedRing status={status} interval={interval} size={size} />);
  const img = screen.getByRole("img");
  const arc = img.querySelector(".ring-arc");
  const r = Number(img.querySelector("circle")!.getAttribute("r"));
  const drawn = arc ? Number(arc.getAttribute("stroke-dasharray")!.split(" ")[0]) : 0;
  return {
    label: img.getAttribute("aria-label"),
    lines: [img.querySelector(".ring-t1")!.textContent, img.querySelector(".ring-t2")!.textContent],
    color: arc?.getAttribute("stroke") ?? null,
    fraction: drawn / (2 * Math.PI * r),
    r,
  };
}

describe("FeedRing", () => {
  it.each<[string, FeedStatus, number | undefined, string, string | null, number]>([
    ["no meal logged", {}, 7, "Chưa ghi", null, 0],
    ["fed today, no interval", { lastFed: "2026-12-17", sinceFed: 0 }, undefined, "Đã ăn hôm nay", "#6f9a4c", 1],
    ["fed today, next meal ahead", { sinceFed: 0, dueIn: 7, nextFeed: "2026-12-24" }, 7, "Đã ăn hôm nay", "#6f9a4c", 1],
    ["no interval known", { sinceFed: 4 }, undefined, "Ăn cách 4 ngày", "#6f9a4c", 0.5],
    ["own interval 7, fed 3 days ago", { sinceFed: 3, dueIn: 4 }, 7, "Ăn sau 4 ngày", "#6f9a4c", 3 / 7],
    ["learnt cycle without own interval", { sinceFed: 3, dueIn: 2 }, undefined, "Ăn sau 2 ngày", "#6f9a4c", 0.5],
    ["fed 10 days ago, learnt cycle still ahead", { sinceFed: 10, dueIn: 2 }, 7, "Ăn sau 2 ngày", "#6f9a4c", 1],
    ["a damaged interval counts as none", { sinceFed: 3, dueIn: 4 }, 0, "Ăn sau 4 ngày", "#6f9a4c", 0.5],
    ["due today", { sinceFed: 7, dueIn: 0 }, 7, "Hôm nay cho ăn", "#c99a45", 1],
    ["late", { sinceFed: 9, dueIn: -2 }, 7, "Trễ 2 ngày", "#c4646a", 1],
    ["latest meal logged ahead", { sinceFed: -2, dueIn: 5 }, 7, "Ăn sau 2 ngày", null, 0],
  ])("%s", (_name, status, interval, label, color, fraction) => {
    const shown = ring(status, interval);
    expect(shown.label).toBe(label);
    expect(shown.lines.join(" ")).toBe(label);
    expect(shown.color).toBe(color);
    expect(shown.fraction).toBeCloseTo(fraction, 6);
  });

  it("draws in a square of its size with a 5 px margin", () => {
    expect(ring({}).r).toBe(36);
    cleanup();
    const shown = ring({ sinceFed: 1, dueIn: 1 }, 2, 60);
    expect(shown.r).toBe(25);
    expect(screen.getByRole("img").getAttribute("viewBox")).toBe("0 0 60 60");
  });
});
