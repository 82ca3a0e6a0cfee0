// What the month calendar's day cells show, measured in the page: for checks that every cell of a
// month draws its icons at one size, whole, with the "+N" counter clear of the rest.

/** Every day cell that shows icons: its box, the day number's, each icon's and the counter's. */
export function drawnCells(page) {
  return page.evaluate(() => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    return [...document.querySelectorAll(".cal-cell")]
      .filter((cell) => cell.querySelector(".cal-icons svg"))
      .map((cell) => {
        const inner = box(cell);
        const border = parseFloat(getComputedStyle(cell).borderTopWidth);
        return {
          label: cell.getAttribute("aria-label"),
          inner: { left: inner.left + border, top: inner.top + border, right: inner.right - border, bottom: inner.bottom - border },
          number: box(cell.querySelector(".cal-num")),
          icons: [...cell.querySelectorAll(".cal-icons svg")].map(box),
          more: cell.querySelector(".cal-more") ? box(cell.querySelector(".cal-more")) : null,
        };
      });
  });
}

const EPSILON = 0.01;
const inside = (part, outer) =>
  part.left >= outer.left - EPSILON && part.right <= outer.right + EPSILON && part.top >= outer.top - EPSILON && part.bottom <= outer.bottom + EPSILON;
const apart = (a, b) => a.right <= b.left + EPSILON || b.right <= a.left + EPSILON || a.bottom <= b.top + EPSILON || b.bottom <= a.top + EPSILON;

/**
 * The faults of the cells: an icon of another size than `size`, or one cut by its cell, and a
 * counter cut by its cell or lying over the day number or an icon. Empty when all is well.
 */
export function cellFaults(cells, size = 15) {
  const faults = [];
  for (const cell of cells) {
    for (const icon of cell.icons) {
      if (Math.abs(icon.width - size) > EPSILON || Math.abs(icon.height - size) > EPSILON) {
        faults.push(`${cell.label}: an icon of ${icon.width.toFixed(1)} × ${icon.height.toFixed(1)} px`);
      }
      if (!inside(icon, cell.inner)) faults.push(`${cell.label}: an icon sticks out of the cell`);
    }
    if (cell.more) {
      if (!inside(cell.more, cell.inner)) faults.push(`${cell.label}: the counter sticks out of the cell`);
      if (![cell.number, ...cell.icons].every((part) => apart(part, cell.more))) faults.push(`${cell.label}: the counter lies over the number or an icon`);
    }
  }
  return faults;
}
