// For tests: care documents nested to a chosen depth through an unknown field of their one pet.

/**
 * The text of a document whose deepest path holds `levels` containers: the document, its pet
 * list, the pet, then lists inside lists in the pet's field `extra`.
 */
export function nestedDocumentText(levels: number): string {
  const lists = levels - 3;
  return `{"version":3,"pets":[{"id":"p","name":"Mochi","updatedAt":"2026-01-01T00:00:00.000Z","extra":${"[".repeat(lists)}${"]".repeat(lists)}}],"events":[],"tasks":[],"settings":{}}`;
}
