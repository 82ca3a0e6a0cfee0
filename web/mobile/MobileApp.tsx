export function MobileApp() {
  return null;
}
