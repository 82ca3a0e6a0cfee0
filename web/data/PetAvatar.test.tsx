// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, test } from "vitest";
import { PetAvatar } from "./PetAvatar";
import { speciesById } from "./petSpecies";

afterEach(cleanup);

function avatarOf(pet: Parameters<typeof PetAvatar>[0]["pet"], size?: number): HTMLImageElement {
  const { container } = render(<PetAvatar pet={pet} size={size} />);
  return container.querySelector("img.avatar") as HTMLImageElement;
}

describe("PetAvatar", () => {
  const photo = "data:image/jpeg;base64,/9j/4AAQSkZJRg";
  test.each([
    { name: "own photo", pet: { name: "Mochi", species: "snake", avatar: photo }, src: photo },
    { name: "no photo", pet: { name: "Mochi", species: "cat", avatar: "" }, src: speciesById("cat").avatar },
    { name: "remote photo address", pet: { name: "Mochi", species: "cat", avatar: "http://example.com/a.jpg" }, src: speciesById("cat").avatar },
    { name: "other address", pet: { name: "Mochi", species: "cat", avatar: "file:///etc/passwd" }, src: speciesById("cat").avatar },
    { name: "PNG photo", pet: { name: "Mochi", avatar: "data:image/png;base64,iVBORw0KGgo" }, src: "data:image/png;base64,iVBORw0KGgo" },
    { name: "WebP photo, type in capitals", pet: { name: "Mochi", avatar: "data:IMAGE/WEBP;base64,UklGR" }, src: "data:IMAGE/WEBP;base64,UklGR" },
    { name: "inline SVG", pet: { name: "Mochi", species: "cat", avatar: "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'/>" }, src: speciesById("cat").avatar },
    { name: "inline SVG in base64", pet: { name: "Mochi", species: "cat", avatar: "data:image/svg+xml;base64,PHN2Zy8+" }, src: speciesById("cat").avatar },
    { name: "type that only starts like JPEG", pet: { name: "Mochi", species: "cat", avatar: "data:image/jpegx;base64,AAAA" }, src: speciesById("cat").avatar },
    { name: "other inline picture type", pet: { name: "Mochi", species: "cat", avatar: "data:image/gif;base64,R0lGOD" }, src: speciesById("cat").avatar },
    { name: "unknown species", pet: { name: "Mochi", species: "dragon" }, src: speciesById("other").avatar },
  ])("$name", ({ pet, src }) => {
    const img = avatarOf(pet);
    expect(img.getAttribute("src")).toBe(src);
    expect(img.alt).toBe("Mochi");
  });

  test("size defaults to 44 and is set as attributes and style; not draggable", () => {
    const img = avatarOf({ name: "Mochi", species: "snake" });
    expect([img.getAttribute("width"), img.getAttribute("height")]).toEqual(["44", "44"]);
    expect([img.style.width, img.style.height]).toEqual(["44px", "44px"]);
    expect(img.getAttribute("draggable")).toBe("false");
    const big = avatarOf({ name: "Mochi", species: "snake" }, 84);
    expect([big.getAttribute("width"), big.style.height]).toEqual(["84", "84px"]);
  });
});
