// The growth chart drawn at the width of its container, followed as the container resizes.
import { useEffect, useRef, useState } from "react";
import { GrowthChart, type GrowthChartProps } from "./GrowthChart";

export type AutoWidthChartProps = Omit<GrowthChartProps, "width"> & { width?: number };

const MIN_WIDTH = 200;

export function AutoWidthChart({ width = 380, ...chart }: AutoWidthChartProps) {
  const wrapper = useRef<HTMLDivElement>(null);
  const [drawnWidth, setDrawnWidth] = useState(width);
  useEffect(() => {
    const el = wrapper.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver((entries) => {
      const box = entries[entries.length - 1]?.contentRect;
      if (box) setDrawnWidth(Math.max(MIN_WIDTH, Math.floor(box.width)));
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return (
    <div ref={wrapper}>
      <GrowthChart {...chart} width={drawnWidth} />
    </div>
  );
}
