Potion of levitation
Potion of dragon control
Khopesh +4
Cutlass +1
Banded mail +1
Knife, throwing +3
Falchion +3
Scroll of the open road (teleport)
Long bow +1
Ring of wizardry (doubles first level spells)
Rod of terror
Trident +1
Scroll of protection from demons
Scroll of binding words (holds a monster)
Morning star +1
Scroll of protection from metal
Battle axe +2
Shield, large +1
Medallion of thoughts
Short bow +1
Ring of animal friendship
Throwing axe +1
Maul +2
Potion of plant control
Scroll of protection from magic
Potion of ethereal passage
Gloves of missile snaring
Bag of holding, large
Pipes of the sewers
Potion of fire resistance
Morning star +1
Medallion of thoughts
Two-handed sword +4
Ring of warmth
Long sword +1
Figurine of the obsidian steed
Scroll of four spells, levels 2d4
Rod of flailing
Ring of telekinesis
Potion of ethereal passage
Necklace of fire beads
Two-handed sword +3
Battle axe +2
Scroll of seven spells, levels 1d8
Potion of borrowed shape (polymorph self)
Scroll of five spells, levels 1d8
Ring of truth sense
Shield, large +2
Scroll of the warding circle
Short bow +3
Trident -1
Brigandine +4
Potion of ethereal passage
Oil of timelessness
Maul +1
Crossbow bolts (bundle of 10) +2
Two-handed sword +3
Wand of negation
Potion of giant control
Scroll of resurrection
Rod of immovability
Dwarven plate +3
Potion of treasure finding
Scroll of one spell, level 9
Jug of the ever-full table (wine or ale)
Potion of webwalking
Potion of frost giant strength
Cloak of the hearthfire (warm in any cold)
Cursed scroll: reader forgets all languages
Shield, small -1
Potion of cloud giant strength
Javelin +3
Brooch of shielding
Potion of cloud giant strength
Potion of fleetness
Carpet of flying, 6 by 9 feet
Potion of growth
Ring of regeneration
Heavy crossbow +3
Hand of the glorious thief
False map (leads into a deadly trap)
Javelin +1
Ring of truth sense
Banded mail +1
Sabre +3, the storm rider
Quarterstaff +1
Oil of timelessness
Short bow +3
Helm of opposite alignment (cursed)
Ring of the lantern (light on command)
Ring of blinking
Potion of the tides (swimming)
Potion of dragon control
Book of the traveller's roads (maps itself)
Helm of opposite alignment (cursed)
Hand axe +3
Falchion +3
Scroll of protection from undead
Elixir of cold resistance
